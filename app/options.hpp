#pragma once
// The command line of the alibi executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class Mode { Window, Automation, Autoplay, ValidateContent, Help, Version };

// Who speaks the game's lines: the recording fake (every line reported done at once, so headless
// runs stay deterministic) or espeak-ng through the mixer.
enum class SpeechBackend { Fake, Espeak };

struct Options {
    Mode mode = Mode::Window;
    bool headless = false;
    int levels = 1;
    bool quiet = false;  // autoplay prints only its summary
    std::optional<std::string> data_dir;
    std::optional<std::string> content_file;
    uint64_t seed = 1;
    bool seed_given = false;
    SpeechBackend speech = SpeechBackend::Fake;
    bool speech_given = false;  // the window speaks with espeak-ng unless told otherwise
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line is usable
};

ParsedOptions parse_options(const std::vector<std::string>& args);
std::string usage_text();

}  // namespace app
