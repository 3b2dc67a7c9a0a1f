// The windowed game as a player's machine runs it: the alibi executable in a
// window on an X server (a private Xvfb when there is no display) with Mesa's
// software renderer, driven through the automation protocol.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/json.hpp"
#include "platform/draw/screenshot.hpp"
#include "x_display.hpp"


namespace {

using desktop_test::Child;
using desktop_test::current_environment;
using desktop_test::Display;
using desktop_test::set_variable;
using engine::Json;
namespace fs = std::filesystem;


using platform::Picture;
using platform::read_png;

size_t distinct_colours(const Picture& p) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4 * 7)
        seen.insert(uint32_t{p.rgba[i]} << 16 | uint32_t{p.rgba[i + 1]} << 8 | p.rgba[i + 2]);
    return seen.size();
}

// Share of pixels whose colour differs clearly between the two pictures.
double changed_share(const Picture& a, const Picture& b) {
    size_t changed = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(int{a.rgba[i + c]} - int{b.rgba[i + c]});
        changed += d > 30;
    }
    return static_cast<double>(changed) / static_cast<double>(a.rgba.size() / 4);
}

// The environment the game runs in on the test's display, with Mesa's software renderer.
std::vector<std::string> game_environment(const Display& display) {
    std::vector<std::string> env = current_environment();
    set_variable(env, "DISPLAY", display.name());
    set_variable(env, "LIBGL_ALWAYS_SOFTWARE", "1");
    std::erase_if(env, [](const std::string& e) { return e.rfind("WAYLAND_DISPLAY=", 0) == 0; });
    // Under AddressSanitizer the game is checked for memory errors but not for leaks: Mesa's
    // driver, unloaded at exit, leaves allocations that no suppression can name (their module is
    // gone). The same code's leaks are checked headless, in-process, by the app tests.
    const char* asan = std::getenv("ASAN_OPTIONS");
    set_variable(env, "ASAN_OPTIONS", std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0");
    // Without a session bus, SDL's video start-up has libdbus fork a bus launcher while the game
    // is being built on another thread; under the sanitizers that fork can hang before its exec.
    // A bus address that leads nowhere makes the connection fail at once instead.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        set_variable(env, "DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/alibi-test-bus");
    return env;
}

// Whether a window with this title is on the display.
bool window_titled(const Display& display, const std::string& title) {
    const std::string command = "xwininfo -root -tree -display " + display.name() + " 2>/dev/null";
    std::FILE* list = ::popen(command.c_str(), "r");
    if (!list) return false;
    std::string text;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, list)) > 0;) text.append(chunk, n);
    ::pclose(list);
    return text.find("\"" + title + "\"") != std::string::npos;
}

// Started from a menu there is no terminal to read: what keeps the game from starting or from
// saving is shown in a box on the screen.
enum class DataFolder { Fresh, CannotBeMade, InUse };

struct MessageBoxCase {
    const char* name;
    const char* environment;  // NAME=VALUE added to the game's, or ""
    DataFolder folder;
    const char* title;
};

class MenuStart : public testing::TestWithParam<MessageBoxCase> {};

TEST_P(MenuStart, ShowsWhatWentWrongInABox) {
    const MessageBoxCase& c = GetParam();
    const Display& display = Display::get();
    ASSERT_FALSE(display.name().empty()) << "the windowed game needs an X server: " << display.error();
    ASSERT_FALSE(window_titled(display, c.title)) << "a box from an earlier run is still open";
    const fs::path dir = fs::temp_directory_path() / ("alibi-menu-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path data = dir / "data";
    if (c.folder == DataFolder::CannotBeMade) {
        // A folder cannot be made inside a file, whoever runs the test.
        std::FILE* f = std::fopen((dir / "a-file").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        data = dir / "a-file" / "data";
    }
    std::vector<std::string> env = game_environment(display);
    // A copy already playing on the folder: once it has answered, it holds the folder.
    std::unique_ptr<Child> first;
    if (c.folder == DataFolder::InUse) {
        first = std::make_unique<Child>(
            std::vector<std::string>{ALIBI_EXECUTABLE, "--headless", "--automation", "--data-dir", data.string()},
            env, true);
        ASSERT_TRUE(first->write_line(R"({"cmd": "step"})"));
        ASSERT_TRUE(first->read_line(60.0)) << "the first copy does not answer";
    }
    if (*c.environment) {
        const std::string assignment = c.environment;
        const size_t eq = assignment.find('=');
        set_variable(env, assignment.substr(0, eq), assignment.substr(eq + 1));
    }
    const fs::path said = dir / "stderr.txt";
    Child game({ALIBI_EXECUTABLE, "--speech", "fake", "--data-dir", data.string()}, env, false, said.string());
    ASSERT_TRUE(game.started());
    bool shown = false;
    for (int i = 0; i < 600 && !shown && game.running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shown = window_titled(display, c.title);
    }
    if (!shown) {
        std::ifstream in(said);
        std::ostringstream text;
        text << in.rdbuf();
        ADD_FAILURE() << "no window titled \"" << c.title << "\" appeared"
                      << (game.running() ? "" : " (the game ended without one)") << "; the game said:\n"
                      << text.str();
    }
    game.kill_now();
    EXPECT_TRUE(game.wait_exit(10.0));
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuStart,
    testing::Values(
        MessageBoxCase{"NoOpenGL33", "MESA_GL_VERSION_OVERRIDE=2.1", DataFolder::Fresh, "Alibi cannot start"},
        MessageBoxCase{"DataFolderCannotBeMade", "", DataFolder::CannotBeMade, "Alibi: your data folder"},
        MessageBoxCase{"DataFolderInUse", "", DataFolder::InUse, "Alibi cannot start"}),
    [](const testing::TestParamInfo<MessageBoxCase>& info) { return std::string(info.param.name); });

class WindowGame : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("alibi-window-test-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        start_game();
    }
    void start_game() {
        const Display& display = Display::get();
        ASSERT_FALSE(display.name().empty()) << "the windowed game needs an X server: " << display.error();
        const std::vector<std::string> env = game_environment(display);
        game = std::make_unique<Child>(
            std::vector<std::string>{ALIBI_EXECUTABLE, "--automation", "--data-dir", (dir / "data").string()},
            env, true);
        ASSERT_TRUE(game->started()) << "cannot start " << ALIBI_EXECUTABLE;
    }
    void TearDown() override {
        game.reset();
        fs::remove_all(dir);
    }

    Json send(const Json& request) {
        if (!game->write_line(request.dump())) {
            ADD_FAILURE() << "the game no longer reads its input at " << request.dump();
            return Json{{"ok", false}};
        }
        // A reply takes milliseconds; a minute means the game hangs.
        std::optional<std::string> line = game->read_line(60.0);
        if (!line) {
            ADD_FAILURE() << "no reply to " << request.dump();
            return Json{{"ok", false}};
        }
        auto parsed = engine::parse_json(*line);
        if (!parsed) {
            ADD_FAILURE() << "not JSON: " << *line;
            return Json{{"ok", false}};
        }
        return *parsed.value;
    }
    Json ok(const Json& request) {
        Json r = send(request);
        EXPECT_TRUE(r.value("ok", false)) << request.dump() << " -> " << r.dump();
        return r;
    }
    bool active(const std::string& target) {
        Json r = ok({{"cmd", "get"}, {"target", target}});
        return r.contains("object") && r["object"]["active_in_hierarchy"].get<bool>();
    }
    bool wait_shown(const std::string& target, double seconds) {
        for (double t = 0; t < seconds; t += 0.1) {
            if (active(target)) return true;
            ok({{"cmd", "wait"}, {"seconds", 0.1}});
        }
        return active(target);
    }
    Picture shot(const std::string& name) {
        const std::string path = (dir / (name + ".png")).string();
        Json r = ok({{"cmd", "screenshot"}, {"path", path}});
        Picture p = read_png(path);
        EXPECT_FALSE(p.rgba.empty()) << "no readable PNG at " << path;
        return p;
    }

    fs::path dir;
    std::unique_ptr<Child> game;
};

TEST_F(WindowGame, PlaysToTheRoomAndItsScreenshotsShowTheGame) {
    ok({{"cmd", "wait"}, {"seconds", 3.0}});
    const Picture story = shot("story");
    EXPECT_EQ(story.width, 540);
    EXPECT_EQ(story.height, 960);

    ok({{"cmd", "tap"}, {"target", "storyTellingPNL"}});
    ASSERT_TRUE(wait_shown("suspectPanel", 10.0));
    ok({{"cmd", "wait"}, {"seconds", 1.0}});
    const Json paths = ok({{"cmd", "find"}, {"component", "SuspectCollectManager"}})["paths"];
    for (auto& p : paths) {
        if (!active(p.get<std::string>())) continue;
        Json at = ok({{"cmd", "get"}, {"target", p}})["object"]["screen_point"];
        ok({{"cmd", "tap_at"}, {"x", at[0]}, {"y", at[1]}});
        ok({{"cmd", "wait"}, {"seconds", 0.6}});
    }
    ASSERT_TRUE(wait_shown("congratulationPanel", 2.0));
    ok({{"cmd", "tap"}, {"target", "congratulationPanel/#1/#0/#1"}});
    ASSERT_TRUE(wait_shown("tapToPanel", 5.0));
    ok({{"cmd", "wait"}, {"seconds", 1.0}});
    const Picture room = shot("room");
    ASSERT_EQ(room.rgba.size(), story.rgba.size());

    // Not blank: a drawn scene with text has many colours; a cleared or garbled frame a few.
    EXPECT_GT(distinct_colours(story), 200u);
    EXPECT_GT(distinct_colours(room), 200u);
    // The two phases are different pictures (another camera spot, another panel).
    EXPECT_GT(changed_share(story, room), 0.3);

    ok({{"cmd", "quit"}});
    EXPECT_TRUE(game->wait_exit(30.0));
    EXPECT_EQ(game->exit_status(), 0);
}

// The renderer sets up its programs and light when first drawing with them: the very first
// frame must already look like every later frame of the same moment.
TEST_F(WindowGame, TheFirstFrameDrawnLooksLikeTheNext) {
    const Picture first = shot("first");
    const Picture again = shot("again");
    ASSERT_EQ(first.rgba.size(), again.rgba.size());
    EXPECT_GT(distinct_colours(first), 200u);
    EXPECT_EQ(changed_share(first, again), 0.0);
    ok({{"cmd", "quit"}});
    EXPECT_TRUE(game->wait_exit(30.0));
}

// SDL turns a termination request into the same quit event as the window's close button.
TEST_F(WindowGame, QuittingLikeTheCloseButtonEndsCleanlyAndKeepsTheStore) {
    ok({{"cmd", "set_pref"}, {"key", "window_test"}, {"type", "int"}, {"value", 7}});
    ok({{"cmd", "step"}});
    game->terminate();
    ASSERT_TRUE(game->wait_exit(30.0));
    EXPECT_EQ(game->exit_status(), 0);
    // The value survives: a second run reads it back.
    start_game();
    const Json prefs = ok({{"cmd", "prefs"}})["prefs"];
    bool found = false;
    for (auto& p : prefs) found |= p["key"] == "window_test" && p["value"] == 7;
    EXPECT_TRUE(found) << prefs.dump();
}

}  // namespace
