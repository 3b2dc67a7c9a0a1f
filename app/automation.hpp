#pragma once
// The automation protocol: one JSON object per line in, one JSON object per
// line out. Every reply carries "ok"; a bad line gets {"ok": false, "error": ...}
// and the session goes on. See docs/automation.md.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.hpp"
#include "engine/math.hpp"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace app {

// One command of the protocol as docs/automation.md lists it: its name, its
// arguments (the table's Arguments cell, word for word) and a line of help.
struct AutomationCommand {
    const char* name;
    const char* arguments;
    const char* help;
};

class AutomationSession {
public:
    // Every command, in the order the documentation lists them.
    static std::vector<AutomationCommand> commands();

    // `screenshot` is given by the windowed game; headless sessions refuse the command.
    using ScreenshotFn = std::function<std::string(const std::string& path)>;  // returns an error or ""
    // Draws and presents the current frame (`step` with "draw": true); given by the windowed game.
    using DrawFn = std::function<void()>;

    explicit AutomationSession(engine::World& world, ScreenshotFn screenshot = {}, DrawFn draw = {});

    // Handles one request line and returns the reply object.
    engine::Json handle_line(std::string_view line);
    bool quit_requested() const { return quit_; }

    // Reads requests until end of input or "quit"; writes one reply line each.
    void run(std::istream& in, std::ostream& out);

    static constexpr size_t kMaxLineBytes = 1 << 20;
    static constexpr long kMaxFramesPerCommand = 10'000'000;

private:
    using Handler = engine::Json (AutomationSession::*)(const engine::Json& request);
    struct Command {
        AutomationCommand info;
        Handler handler;
    };
    static const std::vector<Command>& command_table();

    static engine::Json too_long_reply();
    engine::Json handle(const engine::Json& request);
    engine::Json frame_reply();

    engine::Json step(const engine::Json& request);
    engine::Json wait(const engine::Json& request);
    engine::Json tap(const engine::Json& request);
    engine::Json tap_at(const engine::Json& request);
    engine::Json tap_at_point(engine::Vec2 at);
    engine::Json drag(const engine::Json& request);
    engine::Json get(const engine::Json& request);
    engine::Json find(const engine::Json& request);
    engine::Json state(const engine::Json& request);
    engine::Json prefs(const engine::Json& request);
    engine::Json set_pref(const engine::Json& request);
    engine::Json delete_pref(const engine::Json& request);
    engine::Json log(const engine::Json& request);
    engine::Json events(const engine::Json& request);
    engine::Json screenshot(const engine::Json& request);
    engine::Json load(const engine::Json& request);
    engine::Json quit(const engine::Json& request);

    engine::World& world_;
    ScreenshotFn screenshot_;
    DrawFn draw_;
    bool quit_ = false;
};

// One line from `in` without its '\n'. A line longer than `max_bytes` is read to its end but not
// kept (TooLong, `line` empty), so memory stays bounded whatever the input. End: nothing left.
enum class LineRead { Line, TooLong, End };
LineRead read_line(std::streambuf& in, std::string& line, size_t max_bytes);

// Finds an object by path ("Canvas/Panel/#0": names joined by "/", "#i" for
// child i) or by a unique name. Empty result with `error` set when not found.
struct ObjectLookup {
    engine::GameObject* object = nullptr;
    std::string error;
};
ObjectLookup find_object(const engine::World& world, std::string_view path_or_name);

}  // namespace app
