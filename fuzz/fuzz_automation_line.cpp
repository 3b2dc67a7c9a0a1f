// Any bytes as one line of the automation protocol, handled on a live session
// of the game: the lines of earlier inputs have moved the game on, so later
// lines meet the panels, people and prefs those left behind.
//
// Every reply must be an object with "ok", and a refusal must say why. Lines
// that would advance the game by more than a few frames are skipped, so that
// one input stays cheap; the protocol's own limits are covered by its tests.
//
// The session starts afresh every kLinesPerSession lines, so runs are
// repeatable; see InputHistory for replaying a crash that needs earlier lines.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/automation.hpp"
#include "engine/json.hpp"
#include "fuzz/game_session.hpp"

namespace {

constexpr int kLinesPerSession = 500;
constexpr long kMaxFrames = 10;
constexpr double kMaxSeconds = 0.2;

struct Live {
    fuzz::GameSession game;
    app::AutomationSession session{game.world()};
    Live() { game.world().load_scene_now(content::kGameSceneName); }
};

std::unique_ptr<Live> live;
fuzz::InputHistory history;

// True for a request that would run the game for longer than one input should take.
bool too_long(std::string_view line) {
    auto parsed = engine::parse_json(line);
    if (!parsed || !parsed.value->is_object()) return false;
    const engine::Json& r = *parsed.value;
    auto number_over = [&](const char* key, double limit) {
        auto it = r.find(key);
        return it != r.end() && it->is_number() && it->get<double>() > limit;
    };
    return number_over("frames", static_cast<double>(kMaxFrames)) || number_over("seconds", kMaxSeconds);
}

[[noreturn]] void fail(const char* what, const engine::Json& reply) {
    std::fprintf(stderr, "fuzz_automation_line: %s: %s\n", what, engine::dump_compact(reply).c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The game goes before the statics it talks to on its way out (the managers' instances).
    std::atexit([] { live.reset(); });
    fuzz::InputHistory::replay_if_asked(LLVMFuzzerTestOneInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (too_long(line)) return 0;
    if (!live || history.size() >= kLinesPerSession) {
        live.reset();
        history.clear();
        live = std::make_unique<Live>();
    }
    history.add(line);
    const engine::Json reply = live->session.handle_line(line);
    if (!reply.is_object() || !reply.contains("ok") || !reply["ok"].is_boolean())
        fail("a reply without \"ok\"", reply);
    if (!reply["ok"].get<bool>()) {
        if (!reply.contains("error") || !reply["error"].is_string() ||
            reply["error"].get<std::string>().empty())
            fail("a refusal that does not say why", reply);
    }
    // The reply must go out as one line of text.
    const std::string out = engine::dump_compact(reply);
    if (out.find('\n') != std::string::npos) fail("a reply that spans lines", reply);
    return 0;
}
