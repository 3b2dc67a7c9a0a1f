#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// Parses the command line and runs the chosen mode; returns the exit status.
int run_cli(int argc, char** argv);

// `--validate-content [FILE]`: checks FILE, or the shipped catalogue without one. Prints
// "ok: N levels" or one line per problem on `out`; 0 when clean, 1 with problems, 2 when the
// file cannot be read (said on `err`).
int validate_content(const std::optional<std::string>& file, std::ostream& out, std::ostream& err);
// The same check of a catalogue's text: 0 and "ok: N levels", or 1 and one line per problem.
int validate_content_text(std::string_view text, std::ostream& out);

}  // namespace app
