/*
 * Drives a game world from text requests, one JSON object per line, and writes JSON replies. The
 * session loop reads a bounded line, parses it, looks the command up in one shared table and calls
 * its handler. Handlers read their fields through a small checker that turns a bad field into an
 * error message, then act on the world and describe the result. The code here moves the game on
 * only by stepping the world inside a handler, so input is queued first and the frame that should
 * see it is stepped afterwards.
 */
#include "app/automation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/event_journal.hpp"
#include "engine/pointer_router.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"

namespace app {

using engine::GameObject;
using engine::Json;
using engine::Vec2;

namespace {

Json error_reply(std::string message) { return Json{{"ok", false}, {"error", std::move(message)}}; }

// A write that did not reach the disk is still played from memory; the caller hears it was not saved.
Json saved_reply(const engine::PrefsStore& prefs) {
    // Read after the write, because the store reports a failed save through this reason and not
    // through the write call; an empty reason means saved.
    const std::string reason = prefs.unsaved_reason();
    if (reason.empty()) return Json{{"ok", true}};
    return error_reply("the value is kept for this session but was not saved: " + reason);
}

// A request field read with its expected type; `error` names what is wrong.
struct Args {
    // Held by reference, so an Args must not outlive the request it was built from.
    const Json& request;
    // Holds only the latest failure. Handlers return it as soon as a read comes back empty, before
    // another read can replace it.
    std::string error;

    // Tests presence alone: a key whose value is null counts as given, so it is checked and
    // refused instead of falling back to the default.
    bool has(const char* key) const { return request.contains(key); }
    std::optional<std::string> string(const char* key) {
        auto it = request.find(key);
        if (it == request.end() || !it->is_string()) {
            error = std::string("\"") + key + "\" must be a string";
            return std::nullopt;
        }
        return it->get<std::string>();
    }
    std::optional<double> number(const char* key) {
        auto it = request.find(key);
        // The type is tested before the value is fetched, since fetching a number from another
        // JSON type would throw.
        if (it == request.end() || !it->is_number() || !std::isfinite(it->get<double>())) {
            error = std::string("\"") + key + "\" must be a number";
            return std::nullopt;
        }
        return it->get<double>();
    }
    std::optional<long> whole(const char* key, long min, long max) {
        auto it = request.find(key);
        // Both bounds are inclusive. The test is on the JSON type, so 5 passes but 5.0 is refused,
        // being stored as a floating-point number.
        if (it == request.end() || !it->is_number_integer() || it->get<long>() < min || it->get<long>() > max) {
            error = std::string("\"") + key + "\" must be a whole number from " + std::to_string(min) + " to " +
                    std::to_string(max);
            return std::nullopt;
        }
        return it->get<long>();
    }
    std::optional<Vec2> point(const char* key) {
        auto it = request.find(key);
        // Both stay empty when the key is absent, is not an array or has other than two elements,
        // so the single check below covers the shape and the numbers alike.
        std::optional<float> x, y;
        if (it != request.end() && it->is_array() && it->size() == 2) {
            x = engine::json_float((*it)[0]);
            y = engine::json_float((*it)[1]);
        }
        if (!x || !y) {
            error = std::string("\"") + key + "\" must be a point [x, y] of finite numbers";
            return std::nullopt;
        }
        return Vec2{*x, *y};
    }
    // A screen coordinate: a number that a float holds.
    std::optional<float> coordinate(const char* key) {
        auto it = request.find(key);
        // An absent key and a value json_float rejects both end as an empty optional and share one
        // message.
        std::optional<float> v = it == request.end() ? std::nullopt : engine::json_float(*it);
        if (!v) error = std::string("\"") + key + "\" must be a finite number";
        return v;
    }
};

Json point_json(Vec2 p) { return Json::array({p.x, p.y}); }

// CPU time of the whole process (every thread, the GL driver's too).
double process_cpu_seconds() {
    // Only the difference between two readings is used. As the time of all threads is added up, a
    // frame can cost more CPU time than it lasted on the clock.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

// Splits the text at slashes, finds the first part and then walks down one child per further part.
// The first part is tried among the roots and, if that fails, as a name anywhere in the scene, so
// "Panel/#0" works for a nested Panel too. A root with the wanted name wins at once, even if
// deeper objects share the name.
ObjectLookup find_object(const engine::World& world, std::string_view path_or_name) {
    if (path_or_name.empty()) return {nullptr, "no object named: the path is empty"};
    std::vector<std::string_view> parts;
    // Cuts "Canvas/Panel/#0" into "Canvas", "Panel" and "#0". The last part is pushed before the
    // loop ends, so there is at least one part, and two slashes in a row give an empty part
    // between them.
    for (size_t start = 0;;) {
        size_t slash = path_or_name.find('/', start);
        parts.push_back(path_or_name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // Resolves one part among siblings: "#2" is the third candidate, other text is compared with
    // names and the first match wins. A lone "#" is treated as a name, while "#" followed by a
    // non-digit finds nothing.
    auto child_by = [](const std::vector<GameObject*>& candidates, std::string_view part) -> GameObject* {
        if (part.size() > 1 && part[0] == '#') {
            size_t index = 0;
            for (char ch : part.substr(1)) {
                if (ch < '0' || ch > '9') return nullptr;
                index = index * 10 + static_cast<size_t>(ch - '0');
                // Checked after each digit so that a long run of digits cannot overflow the index:
                // the value before the next multiplication is at most 1,000,000.
                if (index > 1'000'000) return nullptr;
            }
            return index < candidates.size() ? candidates[index] : nullptr;
        }
        for (GameObject* c : candidates)
            if (c->name() == part) return c;
        return nullptr;
    };
    std::vector<GameObject*> roots;
    for (auto& r : world.roots()) roots.push_back(r.get());
    GameObject* current = child_by(roots, parts[0]);
    if (!current && parts[0][0] != '#') {
        // Not a root: a name that must be unique in the whole scene.
        int matches = 0;
        // The walk goes on after a second match because the error message reports how many there
        // are; only the first match is kept.
        world.for_each_object([&](GameObject& o) {
            if (o.name() == parts[0]) {
                if (++matches == 1) current = &o;
            }
        });
        if (matches > 1)
            return {nullptr, std::to_string(matches) + " objects are named \"" + std::string(parts[0]) +
                                 "\"; use a path"};
    }
    if (!current) return {nullptr, "no object \"" + std::string(parts[0]) + "\""};
    // Starts at 1 because the first part is already resolved. Children are gathered in index
    // order, which is what "#i" counts.
    for (size_t i = 1; i < parts.size(); ++i) {
        std::vector<GameObject*> children;
        for (size_t c = 0; c < current->child_count(); ++c) children.push_back(current->child(c));
        GameObject* next = child_by(children, parts[i]);
        if (!next) {
            // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "\"" + string.
            std::string why = "\"";
            why += current->path();
            why += "\" has no child \"";
            why += parts[i];
            why += "\"";
            return {nullptr, why};
        }
        current = next;
    }
    return {current, ""};
}

// The world is kept by reference and must outlive the session. Either callback may be empty; the
// handlers that need one test it before calling.
AutomationSession::AutomationSession(engine::World& world, ScreenshotFn screenshot, DrawFn draw)
    : world_(world), screenshot_(std::move(screenshot)), draw_(std::move(draw)) {}

// Reads straight from the stream's buffer, so the line limit applies while the bytes arrive
// instead of after a whole line is in memory.
void AutomationSession::run(std::istream& in, std::ostream& out) {
    std::streambuf& source = *in.rdbuf();
    std::string line;
    // The flag is tested only after the previous reply is written, so "quit" still gets its
    // answer.
    while (!quit_) {
        const LineRead read = read_line(source, line, kMaxLineBytes);
        if (read == LineRead::End) break;
        Json reply;
        if (read == LineRead::TooLong) {
            reply = too_long_reply();
        } else if (line.find_first_not_of(" \t\r") == std::string::npos) {
            // A blank line is no request: it gets no reply, and a client that counts replies must
            // not count it.
            continue;
        } else {
            reply = handle_line(line);
        }
        out << engine::dump_compact(reply) << '\n';
        // A client may wait for this reply before sending its next request, so it cannot be left
        // in the output buffer.
        out.flush();
    }
}

LineRead read_line(std::streambuf& in, std::string& line, size_t max_bytes) {
    line.clear();
    bool too_long = false;
    for (;;) {
        // Kept as an int: narrowed to char, a byte of 0xFF could not be told from the end-of-input
        // value.
        const int c = in.sbumpc();
        // Input that ends without a newline still yields its last line; End is returned only when
        // nothing was collected and no limit was passed.
        if (c == std::char_traits<char>::eof())
            return too_long ? LineRead::TooLong : line.empty() ? LineRead::End : LineRead::Line;
        if (c == '\n') return too_long ? LineRead::TooLong : LineRead::Line;
        // Past the limit the rest of the line is only counted off, so a line that never ends costs nothing.
        if (too_long) continue;
        // Tested before the append, so a line of exactly max_bytes is accepted and the next byte
        // is what makes it too long.
        if (line.size() == max_bytes) {
            too_long = true;
            line.clear();
            continue;
        }
        line.push_back(static_cast<char>(c));
    }
}

Json AutomationSession::too_long_reply() { return error_reply("line too long (more than 1 MiB)"); }

// Public entry for one request, so it checks the length itself: callers other than run() have not
// been through read_line.
Json AutomationSession::handle_line(std::string_view line) {
    if (line.size() > kMaxLineBytes) return too_long_reply();
    auto parsed = engine::parse_json(line);
    if (!parsed) return error_reply(parsed.error->message);
    // Handlers look fields up by key, which only makes sense on an object; an array or a bare
    // number is turned away here.
    if (!parsed.value->is_object()) return error_reply("a request must be a JSON object");
    return handle(*parsed.value);
}

// Reports the clock as it stands now, so it has to be called after the stepping that the reply
// should reflect.
Json AutomationSession::frame_reply() {
    return Json{{"ok", true}, {"frame", world_.frame_count()}, {"time", world_.time()}};
}

// Every command with its handler, in the order docs/automation.md lists them; the test of the
// documentation holds the two together.
const std::vector<AutomationSession::Command>& AutomationSession::command_table() {
    // Built once, on first use. Dispatch, the list of known commands in the error text and
    // commands() all read this table, so a new command needs one row here and a handler of the
    // matching signature.
    static const std::vector<Command> table = {
        {{"step", "`frames` (whole number, default 1), `draw` (true or false, default false)",
          "advance frames; with draw, draw and show each one and report its CPU time (window only)"},
         &AutomationSession::step},
        {{"wait", "`seconds`", "advance frames until the clock has moved on by seconds"},
         &AutomationSession::wait},
        {{"tap", "`target`", "press and release at an object's screen point, through the input routing"},
         &AutomationSession::tap},
        {{"tap_at", "`x`, `y` (or `at`: [x, y])", "press and release at a screen point"},
         &AutomationSession::tap_at},
        {{"drag", "`from`, `to` ([x, y], finite as for `tap_at`), `frames` (default 10)",
          "press at from, move to to over frames, release"},
         &AutomationSession::drag},
        {{"get", "`target`",
          "what an object shows: activity, text, image, children, components, screen point"},
         &AutomationSession::get},
        {{"find", "`name` or `component`", "paths of the objects with that name or component"},
         &AutomationSession::find},
        {{"state", "—", "the state fields of every component that reports state"}, &AutomationSession::state},
        {{"prefs", "—", "every stored preference with its type and value"}, &AutomationSession::prefs},
        {{"set_pref", "`key`, `type` (`int`, `float`, `string`), `value`", "write one preference"},
         &AutomationSession::set_pref},
        {{"delete_pref", "`key`", "remove one preference"}, &AutomationSession::delete_pref},
        {{"log", "—", "debug log lines since the last log"}, &AutomationSession::log},
        {{"events", "—", "sounds, vibrations, utterances and analytics events since the last events"},
         &AutomationSession::events},
        {{"screenshot", "`path`", "write a PNG of the window (window only)"}, &AutomationSession::screenshot},
        {{"load", "`scene`", "load a scene at the end of one frame"}, &AutomationSession::load},
        {{"quit", "—", "end the session"}, &AutomationSession::quit},
    };
    return table;
}

std::vector<AutomationCommand> AutomationSession::commands() {
    std::vector<AutomationCommand> out;
    for (const Command& c : command_table()) out.push_back(c.info);
    return out;
}

Json AutomationSession::handle(const Json& request) {
    auto cmd_it = request.find("cmd");
    if (cmd_it == request.end() || !cmd_it->is_string()) return error_reply("missing \"cmd\" (a string)");
    const std::string cmd = cmd_it->get<std::string>();
    std::string names;
    // A linear search that collects the names it passes. They are used only if no row matches, and
    // by then the list is complete.
    for (const Command& c : command_table()) {
        if (cmd == c.info.name) return (this->*c.handler)(request);
        names += names.empty() ? "" : ", ";
        names += c.info.name;
    }
    return error_reply("unknown command \"" + cmd + "\"; the commands are " + names);
}

namespace {

// The object a request's "target" names; an error reply when there is none.
std::variant<GameObject*, Json> target_of(const engine::World& world, Args& args) {
    // A wrong type and an object that is not found both become a finished error reply, so a caller
    // needs only one test for the Json alternative.
    auto wanted = args.string("target");
    if (!wanted) return error_reply(args.error);
    ObjectLookup found = find_object(world, *wanted);
    if (!found.object) return error_reply(found.error);
    return found.object;
}

}  // namespace

// Steps the given number of frames in one of two ways: plainly, or with each frame drawn and its
// CPU cost measured. All fields are checked before the first step, so a refused request leaves the
// world as it was.
Json AutomationSession::step(const Json& request) {
    Args args{request, {}};
    long frames = 1;
    if (args.has("frames")) {
        // Zero is allowed and advances nothing; the reply then simply tells the current frame and
        // time.
        auto f = args.whole("frames", 0, kMaxFramesPerCommand);
        if (!f) return error_reply(args.error);
        frames = *f;
    }
    bool draw = false;
    if (args.has("draw")) {
        // Indexing a const JSON object requires the key to exist, which the has() test above
        // ensures.
        if (!request["draw"].is_boolean()) return error_reply("\"draw\" must be true or false");
        draw = request["draw"].get<bool>();
    }
    if (!draw) {
        for (long i = 0; i < frames; ++i) world_.step();
        return frame_reply();
    }
    // Every frame drawn and shown as in play; the reply says what a frame cost the process.
    if (!draw_) return error_reply("drawing needs the window: run without --headless");
    std::vector<double> cpu_ms;
    cpu_ms.reserve(static_cast<size_t>(frames));
    for (long i = 0; i < frames; ++i) {
        // The two readings enclose both the world step and the drawing, so the figure is the whole
        // cost of a frame; multiplying by 1000 gives milliseconds.
        const double before = process_cpu_seconds();
        world_.step();
        draw_();
        cpu_ms.push_back((process_cpu_seconds() - before) * 1000.0);
    }
    Json reply = frame_reply();
    // With zero frames there is nothing to rank, so the reply has no "frame_cpu_ms" field.
    if (!cpu_ms.empty()) {
        std::sort(cpu_ms.begin(), cpu_ms.end());
        // Picks from the sorted list without averaging. For 10 frames the median is index 5, the
        // sixth smallest, and p90 is index 9, the largest; for a single frame all three figures
        // are the same.
        const auto at = [&](double share) {
            return cpu_ms[std::min(cpu_ms.size() - 1,
                                   static_cast<size_t>(share * static_cast<double>(cpu_ms.size())))];
        };
        reply["frame_cpu_ms"] = Json{{"median", at(0.5)}, {"p90", at(0.9)}, {"max", cpu_ms.back()}};
    }
    return reply;
}

Json AutomationSession::wait(const Json& request) {
    Args args{request, {}};
    auto s = args.number("seconds");
    if (!s) return error_reply(args.error);
    // Puts the same ceiling on waiting as on stepping, converted from frames to seconds, so one
    // request cannot run the world for an unbounded time.
    if (*s < 0 || *s > kMaxFramesPerCommand * engine::World::kFixedFrameTime)
        return error_reply(
            "\"seconds\" must be from 0 to " +
            std::to_string(static_cast<long>(kMaxFramesPerCommand * engine::World::kFixedFrameTime)));
    world_.step_seconds(*s);
    return frame_reply();
}

// Refuses an inactive object or one without a screen point up front, then taps by position. What
// receives the tap is decided by the input routing, so an object lying on top may get it instead.
Json AutomationSession::tap(const Json& request) {
    Args args{request, {}};
    auto target = target_of(world_, args);
    if (auto* err = std::get_if<Json>(&target)) return *err;
    GameObject* o = std::get<GameObject*>(target);
    if (!o->active_in_hierarchy()) return error_reply("\"" + o->path() + "\" is not active");
    auto p = engine::tap_point(*o);
    if (!p) return error_reply("\"" + o->path() + "\" has no point on screen to tap");
    return tap_at_point(*p);
}

Json AutomationSession::tap_at(const Json& request) {
    Args args{request, {}};
    // When both forms are sent, "at" is used and "x" and "y" are ignored.
    if (args.has("at")) {
        auto p = args.point("at");
        if (!p) return error_reply(args.error);
        return tap_at_point(*p);
    }
    if (!args.has("x") || !args.has("y"))
        return error_reply("tap_at needs \"x\" and \"y\" (numbers) or \"at\" [x, y]");
    auto x = args.coordinate("x");
    // Read only when x was good, so the error still names x if both are bad.
    auto y = x ? args.coordinate("y") : std::nullopt;
    if (!x || !y) return error_reply(args.error);
    return tap_at_point(Vec2{*x, *y});
}

// Shared end of both tap commands. The tap is queued before the step so that this frame handles
// it; the reply carries the point used, which a client tapping by target would not otherwise know.
Json AutomationSession::tap_at_point(Vec2 at) {
    world_.input().queue_tap(at);
    world_.step();
    Json reply = frame_reply();
    reply["at"] = point_json(at);
    return reply;
}

Json AutomationSession::drag(const Json& request) {
    Args args{request, {}};
    // Every field is checked before the first pointer event is queued, so a bad request cannot
    // leave the pointer pressed.
    auto from = args.point("from");
    if (!from) return error_reply(args.error);
    auto to = args.point("to");
    if (!to) return error_reply(args.error);
    long frames = 10;
    if (args.has("frames")) {
        auto f = args.whole("frames", 1, 100'000);
        if (!f) return error_reply(args.error);
        frames = *f;
    }
    // The press gets a frame of its own, so a drag over 10 frames advances the world by 11.
    world_.input().queue({engine::PointerPhase::Down, *from});
    world_.step();
    for (long i = 1; i <= frames; ++i) {
        // Runs from 1/frames up to exactly 1. From [0, 0] to [100, 0] in 10 frames, the moves are
        // at x = 10, 20 and so on to 100.
        float t = static_cast<float>(i) / static_cast<float>(frames);
        Vec2 p = *from + (*to - *from) * t;
        world_.input().queue({engine::PointerPhase::Move, p});
        // The release shares the frame of the last move and its position, so the pointer is let go
        // where the drag ended.
        if (i == frames) world_.input().queue({engine::PointerPhase::Up, p});
        world_.step();
    }
    return frame_reply();
}

Json AutomationSession::get(const Json& request) {
    Args args{request, {}};
    auto target = target_of(world_, args);
    if (auto* err = std::get_if<Json>(&target)) return *err;
    GameObject* o = std::get<GameObject*>(target);
    Json info;
    info["path"] = o->path();
    info["name"] = o->name();
    info["active"] = o->active_self();
    info["active_in_hierarchy"] = o->active_in_hierarchy();
    // The fields from here to the slider's value appear only if the object has that component, so
    // a client has to test for the key.
    if (auto* label = o->get<engine::Label>()) info["text"] = label->text();
    if (auto* image = o->get<engine::Image>()) {
        info["image"] = image->texture;
        info["image_enabled"] = image->enabled();
    }
    if (auto* selectable = o->get<engine::Selectable>()) {
        info["interactable"] = selectable->interactable;
        info["enabled"] = selectable->enabled();
    }
    if (auto* slider = o->get<engine::Slider>()) info["value"] = slider->value();
    Json children = Json::array();
    // Listed in child order, so the position in this list is the number to use in a "#i" path.
    for (size_t i = 0; i < o->child_count(); ++i) children.push_back(o->child(i)->name());
    info["children"] = children;
    Json components = Json::array();
    for (auto& c : o->components()) components.push_back(c->type_name());
    info["components"] = components;
    auto p = engine::tap_point(*o);
    // Null tells the client that a tap on this target would be refused for lack of a point.
    info["screen_point"] = p ? point_json(*p) : Json(nullptr);
    return Json{{"ok", true}, {"object", info}};
}

Json AutomationSession::find(const Json& request) {
    Args args{request, {}};
    std::optional<std::string> name, component;
    // With both keys present only "name" is used. No match is no error: the reply is ok with an
    // empty list.
    if (args.has("name")) {
        name = args.string("name");
        if (!name) return error_reply(args.error);
    } else if (args.has("component")) {
        component = args.string("component");
        if (!component) return error_reply(args.error);
    } else {
        return error_reply("find needs \"name\" or \"component\"");
    }
    Json paths = Json::array();
    world_.for_each_object([&](GameObject& o) {
        bool match = false;
        if (name) match = o.name() == *name;
        // An object with several components of the wanted type is still listed once, since the
        // path is added after this loop.
        for (auto& c : o.components())
            if (component && c->type_name() == *component) match = true;
        if (match) paths.push_back(o.path());
    });
    return Json{{"ok", true}, {"paths", paths}};
}

Json AutomationSession::state(const Json&) {
    // A type with one instance reports its fields under its type name; a type with several
    // reports each instance's fields under its object's path, so none hides another.
    struct Instance {
        std::string path;
        Json fields;
    };
    // Instances are first grouped by type, because the shape of the reply depends on how many
    // there are, and that is known only after the whole scene has been walked.
    std::vector<std::pair<std::string, std::vector<Instance>>> by_type;
    world_.for_each_object([&](GameObject& o) {
        for (auto& c : o.components()) {
            Json fields = Json::object();
            c->describe_state(fields);
            // A component that writes no fields is left out and does not count as an instance.
            if (fields.empty()) continue;
            const std::string type = c->type_name();
            auto it =
                std::find_if(by_type.begin(), by_type.end(), [&](const auto& t) { return t.first == type; });
            // The iterator is taken from insert, as growing the vector may invalidate the earlier
            // one.
            if (it == by_type.end()) it = by_type.insert(by_type.end(), {type, {}});
            it->second.push_back({o.path(), std::move(fields)});
        }
    });
    Json state = Json::object();
    for (auto& [type, instances] : by_type) {
        if (instances.size() == 1) {
            state[type] = std::move(instances.front().fields);
            continue;
        }
        Json paths = Json::object();
        for (Instance& instance : instances) {
            // Two of the type on one object: the later ones are told apart by their place.
            std::string key = instance.path;
            // Three instances on "Canvas/A" get the keys "Canvas/A", "Canvas/A (2)" and "Canvas/A
            // (3)"; the loop counts up until the key is free.
            for (int n = 2; paths.contains(key); ++n) key = instance.path + " (" + std::to_string(n) + ")";
            paths[key] = std::move(instance.fields);
        }
        state[type] = std::move(paths);
    }
    return Json{{"ok", true}, {"state", state}};
}

Json AutomationSession::prefs(const Json&) {
    Json list = Json::array();
    for (const auto& e : world_.prefs().entries()) {
        Json v;
        // The stored value is a variant; visiting it lets the JSON value take the type that the
        // entry holds.
        std::visit([&](const auto& x) { v = x; }, e.value);
        list.push_back(Json{{"key", e.key}, {"type", engine::pref_type_name(e.type())}, {"value", v}});
    }
    return Json{{"ok", true}, {"prefs", list}};
}

Json AutomationSession::set_pref(const Json& request) {
    Args args{request, {}};
    auto key = args.string("key");
    if (!key) return error_reply(args.error);
    auto type = args.string("type");
    if (!type) return error_reply(args.error);
    // An absent "value" becomes JSON null. The conditional yields a temporary, which the const
    // reference keeps alive until the function returns.
    const Json& value = request.contains("value") ? request["value"] : Json();
    if (*type == "int") {
        auto n = engine::json_int32(value);
        // Converted by the named type before the store is touched, so a value that does not fit
        // leaves the old preference in place.
        if (!n)
            return error_reply(
                "\"value\" must be a whole number from -2147483648 to 2147483647 for type int "
                "(the store keeps 32-bit integers)");
        world_.prefs().set_int(*key, *n);
    } else if (*type == "float") {
        auto f = engine::json_float(value);
        if (!f)
            return error_reply(
                "\"value\" must be a number within the float range (about ±3.4e38) for "
                "type float");
        world_.prefs().set_float(*key, *f);
    } else if (*type == "string") {
        if (!value.is_string()) return error_reply("\"value\" must be a string for type string");
        world_.prefs().set_string(*key, value.get<std::string>());
    } else {
        return error_reply("\"type\" must be \"int\", \"float\" or \"string\"");
    }
    return saved_reply(world_.prefs());
}

Json AutomationSession::delete_pref(const Json& request) {
    Args args{request, {}};
    auto key = args.string("key");
    if (!key) return error_reply(args.error);
    // The reply tells only whether the change was saved, not whether the key existed.
    world_.prefs().delete_key(*key);
    return saved_reply(world_.prefs());
}

Json AutomationSession::log(const Json&) {
    Json lines = Json::array();
    // Reading takes the lines out, so two clients of the same log would each see only part of it.
    for (auto& l : world_.log().take_new()) lines.push_back(l);
    return Json{{"ok", true}, {"lines", lines}};
}

Json AutomationSession::events(const Json&) {
    Json events = Json::array();
    std::uint64_t dropped = 0;
    for (auto& e : world_.journal().take(&dropped)) events.push_back(std::move(e));
    Json reply{{"ok", true}, {"events", events}};
    // Only the latest events are kept between two reads; say how many older ones were let go.
    if (dropped > 0) reply["dropped"] = dropped;
    return reply;
}

Json AutomationSession::screenshot(const Json& request) {
    Args args{request, {}};
    auto path = args.string("path");
    if (!path) return error_reply(args.error);
    // An empty callback marks a session without a window; calling an empty std::function would
    // throw.
    if (!screenshot_) return error_reply("screenshots need the window: run without --headless");
    std::string err = screenshot_(*path);
    if (!err.empty()) return error_reply(err);
    return Json{{"ok", true}, {"path", *path}};
}

Json AutomationSession::load(const Json& request) {
    Args args{request, {}};
    auto scene = args.string("scene");
    if (!scene) return error_reply(args.error);
    // Checked first so that an unknown name is answered with an error and no frame is spent on it.
    if (!world_.has_scene(*scene)) return error_reply("no scene named \"" + *scene + "\"");
    world_.load_scene(*scene);
    world_.step();  // the load happens at the end of this frame
    Json reply = frame_reply();
    // Read after the step, so it is the scene the world is in now and not merely the name that was
    // asked for.
    reply["scene"] = world_.scene_name();
    return reply;
}

Json AutomationSession::quit(const Json&) {
    // Only sets the flag; run() writes this reply and then leaves its loop, while callers of
    // handle_line look at quit_requested().
    quit_ = true;
    return Json{{"ok", true}};
}

}  // namespace app
