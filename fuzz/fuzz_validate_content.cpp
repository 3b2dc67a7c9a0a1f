// Any bytes as a level catalogue through the content check of
// `alibi --validate-content`. Beyond not crashing: a catalogue the check calls
// clean reads in the game with the same number of levels and survives being
// stored and read back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "app/cli.hpp"
#include "engine/json.hpp"
#include "game/core/level_data.hpp"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz_validate_content: %s\n%s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::ostringstream out;
    const int status = app::validate_content_text(text, out);
    const std::string report = out.str();
    if (status == 1) {
        if (report.empty() || report.back() != '\n' || report.find("\n\n") != std::string::npos)
            fail("problems must be printed one per line", report);
        return 0;
    }
    if (status != 0) fail("status is neither 0 nor 1", std::to_string(status));

    LevelDataParse read = level_data_from_json_text(text);
    if (!read.ok()) fail("a clean catalogue does not read in the game", read.error);
    if (report != "ok: " + std::to_string(read.data.levelInfos.size()) + " levels\n")
        fail("the level count differs from what the game reads", report);
    const std::string stored = to_json_text(read.data);
    LevelDataParse again = level_data_from_json_text(stored);
    if (!again.ok() || !(again.data == read.data))
        fail("storing and reading back changes the catalogue", stored);
    return 0;
}
