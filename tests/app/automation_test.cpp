/*
 * Sends JSON request lines to the automation protocol and checks the replies, mostly in process
 * against the demo scene. The Automation fixture loads that scene into a world and puts a session
 * on it; requests in a test share both, so frame counts, taps and stored preferences carry over
 * from one line to the next. Two tests do without the fixture: one runs the game as a process to
 * measure its memory, the other compares the command table with the documentation.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/automation.hpp"
#include "app/demo_scene.hpp"
#include "app/fixture/game_process.hpp"
#include "engine/event_journal.hpp"
#include "engine/world.hpp"

using app::AutomationSession;
using engine::Json;

namespace {

// Reports one number, for the state of a type with several instances.
class Reporter : public engine::Component {
public:
    explicit Reporter(int n) : n_(n) {}
    void describe_state(Json& out) const override { out["n"] = n_; }

private:
    int n_;
};

// GoogleTest makes a new fixture for each test, so each starts with frame 0, an unread journal and
// an empty store.
class Automation : public testing::Test {
protected:
    Automation() {
        fixture::register_demo_scene(world);
        world.load_scene_now(fixture::kDemoSceneName);
    }
    Json send(const std::string& line) { return session.handle_line(line); }
    Json ok(const std::string& line) {
        Json r = send(line);
        // An EXPECT, because ASSERT cannot be used in a function that returns a value; the reply
        // is handed back even when the request failed.
        EXPECT_TRUE(r["ok"].get<bool>()) << line << " -> " << r.dump();
        return r;
    }

    engine::World world;
    // Built from world, so it must be declared after it: members are constructed in order of
    // declaration and destroyed in reverse.
    AutomationSession session{world};
};

}  // namespace

TEST_F(Automation, TapReachesButtonThroughInputRoutingAndGetReadsTheLabel) {
    EXPECT_EQ(ok(R"({"cmd":"get","target":"Canvas/Panel/Button/Label"})")["object"]["text"], "Taps: 0");
    Json tap = ok(R"({"cmd":"tap","target":"Button"})");
    EXPECT_EQ(tap["frame"], 1);
    // "#0" picks a child by its index: the canvas's first child is Panel and the panel's first is
    // Button, so this is the same button as above.
    ok(R"({"cmd":"tap","target":"Canvas/#0/#0"})");
    EXPECT_EQ(ok(R"({"cmd":"get","target":"Label"})")["object"]["text"], "Taps: 2");
    Json state = ok(R"({"cmd":"state"})")["state"]["DemoCounter"];
    EXPECT_EQ(state["buttonTaps"], 2);
    EXPECT_EQ(state["cubeTaps"], 0) << "the button's taps must not reach the scene";
    Json events = ok(R"({"cmd":"events"})")["events"];
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["kind"], "sound");
    EXPECT_EQ(events[0]["clip"], "click");
    // Reading the events takes them, so a second request finds none.
    EXPECT_TRUE(ok(R"({"cmd":"events"})")["events"].empty());
}

TEST_F(Automation, TapOnACollidersScreenPointReachesItsObject) {
    // The cube has a collider and no UI rectangle, so this press has to arrive through the scene:
    // DemoCube receives it and passes it to DemoCounter.
    ok(R"({"cmd":"tap","target":"Cube"})");
    EXPECT_EQ(ok(R"({"cmd":"state"})")["state"]["DemoCounter"]["cubeTaps"], 1);
    Json log = ok(R"({"cmd":"log"})");
    ASSERT_FALSE(log["lines"].empty());
    EXPECT_EQ(log["lines"].back(), "cube tapped 1");
    EXPECT_TRUE(ok(R"({"cmd":"log"})")["lines"].empty()) << "log returns only new lines";
}

TEST_F(Automation, WaitAdvancesTheSimulatedClockExactly) {
    Json r = ok(R"({"cmd":"wait","seconds":2.0})");
    EXPECT_EQ(r["frame"], 120);
    // The second tick would fall on frame 121, one frame after the wait has ended.
    EXPECT_EQ(ok(R"({"cmd":"state"})")["state"]["DemoCounter"]["ticks"], 1)
        << "the tick routine starts on frame 1, so its first second ends on frame 61";
    EXPECT_EQ(ok(R"({"cmd":"step","frames":3})")["frame"], 123);
}

TEST_F(Automation, PrefsCanBePreparedAndRead) {
    ok(R"({"cmd":"set_pref","key":"EnvironmentObject","type":"int","value":4})");
    ok(R"({"cmd":"set_pref","key":"Sound_Volume","type":"float","value":1.0})");
    ok(R"({"cmd":"set_pref","key":"name","type":"string","value":"x"})");
    ok(R"({"cmd":"delete_pref","key":"name"})");
    Json prefs = ok(R"({"cmd":"prefs"})")["prefs"];
    // Three keys were written and one deleted, so the deleted one must be gone from the list and
    // not merely emptied.
    ASSERT_EQ(prefs.size(), 2u);
    EXPECT_EQ(prefs[0]["key"], "EnvironmentObject");
    EXPECT_EQ(prefs[0]["type"], "int");
    EXPECT_EQ(prefs[0]["value"], 4);
    EXPECT_EQ(prefs[1]["type"], "float");
}

TEST_F(Automation, LoadRebuildsTheScene) {
    // Raises the label to "Taps: 1", so that the 0 read after the load can come only from a
    // rebuilt scene.
    ok(R"({"cmd":"tap","target":"Button"})");
    Json r = ok(R"({"cmd":"load","scene":"Demo"})");
    EXPECT_EQ(r["scene"], "Demo");
    EXPECT_EQ(ok(R"({"cmd":"get","target":"Label"})")["object"]["text"], "Taps: 0");
}

TEST_F(Automation, BadRequestsGetAnErrorAndTheSessionGoesOn) {
    using namespace std::string_view_literals;
    // Views rather than C strings because of the last entry: the sv suffix keeps its full length,
    // while a plain pointer would end at the NUL and leave a valid step request. The integers
    // 2147483648 and -2147483649 lie one past either end of a 32-bit int, and 1e39 is finite as a
    // double but above the largest float.
    const std::string_view bad[] = {
        "not json",
        "[1,2]",
        R"({"frames":1})",
        R"({"cmd":"dance"})",
        R"({"cmd":"step","frames":"3"})",
        R"({"cmd":"step","frames":-1})",
        R"({"cmd":"wait"})",
        R"({"cmd":"tap","target":"Nowhere"})",
        R"({"cmd":"tap","target":"Canvas/#9"})",
        R"({"cmd":"tap_at","x":"a","y":1})",
        R"({"cmd":"get"})",
        R"({"cmd":"set_pref","key":"k","type":"int","value":1.5})",
        R"({"cmd":"set_pref","key":"k","type":"int","value":3000000000})",
        R"({"cmd":"set_pref","key":"k","type":"double","value":1})",
        R"({"cmd":"load","scene":"Elsewhere"})",
        R"({"cmd":"screenshot","path":"/tmp/x.png"})",
        R"({"cmd":"drag","from":[1],"to":[2,3]})",
        // Beyond what the store or a screen point holds: never wrapped, never infinity.
        R"({"cmd":"set_pref","key":"k","type":"int","value":18446744073709551615})",
        R"({"cmd":"set_pref","key":"k","type":"int","value":2147483648})",
        R"({"cmd":"set_pref","key":"k","type":"int","value":-2147483649})",
        R"({"cmd":"set_pref","key":"k","type":"float","value":1e39})",
        R"({"cmd":"set_pref","key":"k","type":"float","value":-3.5e38})",
        R"({"cmd":"tap_at","x":1e39,"y":5})",
        R"({"cmd":"tap_at","x":5,"y":-1e300})",
        R"({"cmd":"tap_at","at":[1e39,5]})",
        R"({"cmd":"drag","from":[0,0],"to":[1e39,5]})",
        R"({"cmd":"drag","from":[0,-1e39],"to":[1,5]})",
        // A NUL ends nothing: what follows it is still part of the line.
        "{\"cmd\":\"step\"}\0{\"cmd\":\"step\",\"frames\":100}"sv,
    };
    for (std::string_view line : bad) {
        Json r = session.handle_line(line);
        EXPECT_FALSE(r["ok"].get<bool>()) << line;
        EXPECT_TRUE(r["error"].is_string() && !r["error"].get<std::string>().empty()) << line;
    }
    EXPECT_EQ(ok(R"({"cmd":"step"})")["frame"], 1) << "no bad request advanced the game";
    EXPECT_TRUE(ok(R"({"cmd":"prefs"})")["prefs"].empty()) << "no bad request wrote the store";
}

TEST_F(Automation, StoreLimitsAreAcceptedExactly) {
    ok(R"({"cmd":"set_pref","key":"low","type":"int","value":-2147483648})");
    ok(R"({"cmd":"set_pref","key":"high","type":"int","value":2147483647})");
    // Just under the largest float, about 3.4028e38.
    ok(R"({"cmd":"set_pref","key":"big","type":"float","value":3.4e38})");
    const Json prefs = ok(R"({"cmd":"prefs"})")["prefs"];
    // Gathered by key, so the checks do not depend on the order in which the store lists its
    // entries.
    Json values = Json::object();
    for (const Json& p : prefs) values[p["key"].get<std::string>()] = p["value"];
    EXPECT_EQ(values["low"], -2147483648LL);
    EXPECT_EQ(values["high"], 2147483647);
    EXPECT_FLOAT_EQ(values["big"].get<float>(), 3.4e38f);
}

TEST_F(Automation, RunWritesOneLinePerRequestAndStopsAtQuit) {
    // Five lines but three replies: the blank line gets none, the unknown command gets an error
    // without ending the session, and the step after quit is not served.
    std::istringstream in("{\"cmd\":\"step\"}\n\n{\"cmd\":\"bogus\"}\n{\"cmd\":\"quit\"}\n{\"cmd\":\"step\"}\n");
    std::ostringstream out;
    session.run(in, out);
    // The output is compared byte for byte, so a command added to the protocol's error text has to
    // be added here too. The time is one frame of 1/60 second.
    EXPECT_EQ(out.str(),
              "{\"ok\":true,\"frame\":1,\"time\":0.016666666666666666}\n"
              "{\"ok\":false,\"error\":\"unknown command \\\"bogus\\\"; the commands are step, wait, "
              "tap, tap_at, drag, get, find, state, prefs, set_pref, delete_pref, log, events, screenshot, "
              "load, quit\"}\n"
              "{\"ok\":true}\n");
    EXPECT_TRUE(session.quit_requested());
}

TEST_F(Automation, AnOverlongLineIsRefusedOnceAndTheNextLineIsServed) {
    const size_t limit = AutomationSession::kMaxLineBytes;
    // Exactly at the limit is still a line (bad JSON); one byte more is too long, also at the end of input.
    std::istringstream in(std::string(limit - 1, ' ') + "x\n" + std::string(limit + 1, 'a') + "\n{\"cmd\":\"step\"}\n" +
                          std::string(3 * limit, 'b'));
    std::ostringstream out;
    session.run(in, out);
    std::istringstream replies(out.str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(replies, line);) lines.push_back(line);
    // One reply per line, also for the last one, which is three times the limit and has no
    // newline: it is refused once, not once for each stretch read.
    ASSERT_EQ(lines.size(), 4u) << out.str();
    EXPECT_NE(lines[0].find("not valid JSON"), std::string::npos) << lines[0];
    // The x delimiter is needed because the text itself contains a closing bracket followed by a
    // quote.
    EXPECT_EQ(lines[1], R"x({"ok":false,"error":"line too long (more than 1 MiB)"})x");
    // Frame 1 shows that nothing from the overlong line before it was run as a request.
    EXPECT_EQ(lines[2].rfind(R"({"ok":true,"frame":1)", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], lines[1]);
}

// A line that never ends is read off without being kept: the process's peak
// memory grows by far less than the line (it grew by twice the line before).
TEST(AutomationProcess, ALineThatNeverEndsDoesNotGrowMemory) {
    const std::string dir_pattern = (std::filesystem::path(testing::TempDir()) / "alibi-long-line-XXXXXX").string();
    std::string dir = dir_pattern;
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    // Each measurement starts its own process, since a peak never falls again and a second line in
    // the same process could not be told from the first.
    const auto peak_after = [&](size_t line_bytes) {
        test_support::GameProcess game({"--headless", "--automation", "--data-dir", dir});
        // The line is sent in pieces of 1 MiB, two for the small run and sixty-four for the huge
        // one, so the test does not hold the whole line either.
        const std::string chunk(1 << 20, 'a');
        for (size_t sent = 0; sent < line_bytes; sent += chunk.size()) EXPECT_TRUE(game.send_raw(chunk));
        EXPECT_TRUE(game.send_raw("\n"));
        const Json reply = game.next_reply();
        EXPECT_EQ(reply["ok"], false) << reply.dump();
        EXPECT_EQ(game.finish(), 0);
        return game.peak_rss_kib();
    };
    // Both lengths are over the 1 MiB limit, so both runs are refused in the same way and the
    // difference shows what the extra 62 MiB cost.
    const long small = peak_after(2 << 20);
    const long huge = peak_after(64 << 20);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    // Without a real reading the comparison below would mean nothing.
    ASSERT_GT(small, 0);
    // 16 * 1024 KiB is 16 MiB: room for noise between two runs, yet far less than the 62 MiB that
    // keeping the line would add.
    EXPECT_LT(huge - small, 16 * 1024) << "peak KiB with a 2 MiB line: " << small << ", with 64 MiB: " << huge;
}

TEST_F(Automation, EventsSaysHowManyOlderEventsWereLetGo) {
    const size_t limit = engine::EventJournal::kLimit;
    // Three more than the journal holds, so three have to go. An event recorded by the scene
    // itself would raise the dropped count above 3.
    for (size_t i = 0; i < limit + 3; ++i) world.journal().record("sound", 0.0);
    Json r = ok(R"({"cmd":"events"})");
    EXPECT_EQ(r["events"].size(), limit);
    EXPECT_EQ(r["dropped"], 3);
    // The count starts again after each read, and the field is left out when it would be zero.
    EXPECT_FALSE(ok(R"({"cmd":"events"})").contains("dropped")) << "nothing was let go since";
}

TEST_F(Automation, FindByNameAndByComponent) {
    EXPECT_EQ(ok(R"({"cmd":"find","name":"Label"})")["paths"], Json::array({"Canvas/Panel/Button/Label"}));
    EXPECT_EQ(ok(R"({"cmd":"find","component":"Camera"})")["paths"], Json::array({"Main Camera"}));
}

TEST_F(Automation, StateKeysATypeWithSeveralInstancesByObjectPath) {
    engine::GameObject* group = world.create("Reporters");
    world.create("First", group)->add<Reporter>(1);
    engine::GameObject* second = world.create("Second", group);
    second->add<Reporter>(2);
    second->add<Reporter>(3);  // two on one object
    const Json state = ok(R"({"cmd":"state"})")["state"];
    // One instance: the type's fields as before.
    EXPECT_EQ(state["DemoCounter"]["buttonTaps"], 0);
    // Both reporters on Second share one path, so the later one is told apart by " (2)". The j
    // delimiter keeps the bracket and quote after that 2 from ending the raw string.
    EXPECT_EQ(state["Reporter"], Json::parse(R"j({"Reporters/First":{"n":1},"Reporters/Second":{"n":2},)j"
                                             R"j("Reporters/Second (2)":{"n":3}})j"));
}

// Every command of the protocol's table is in docs/automation.md, in the same order and with the
// same arguments, and the documentation lists no command the table lacks.
TEST(AutomationDocs, TheCommandTableAndTheDocumentationAgree) {
    std::ifstream doc(ALIBI_AUTOMATION_DOC);
    ASSERT_TRUE(doc) << ALIBI_AUTOMATION_DOC;
    struct Row {
        std::string name, arguments;
    };
    std::vector<Row> rows;
    bool in_commands = false;
    for (std::string line; std::getline(doc, line);) {
        // Each second-level heading sets the flag afresh, so rows are collected under "##
        // Commands" and no longer after the next such heading.
        if (line.rfind("## ", 0) == 0) in_commands = line == "## Commands";
        if (!in_commands || line.rfind("| `", 0) != 0) continue;
        // | `name` | arguments | reply |
        const size_t name_end = line.find("` |", 3);
        const size_t arguments_end = line.find(" | ", name_end + 3);
        ASSERT_NE(arguments_end, std::string::npos) << line;
        // In "| `step` | frames | ..." the name starts at 3 and name_end is 7; the arguments start
        // at 7 + 4 = 11 and end at 17, which gives 17 - 7 - 4 = 6 characters, "frames".
        rows.push_back(
            {line.substr(3, name_end - 3), line.substr(name_end + 4, arguments_end - name_end - 4)});
    }
    const std::vector<app::AutomationCommand> table = AutomationSession::commands();
    // An ASSERT, because the loop below uses one index for both lists.
    ASSERT_EQ(rows.size(), table.size()) << "commands in the table and rows in the documentation";
    for (size_t i = 0; i < table.size(); ++i) {
        // Adds the command's name to a failure message from this round of the loop.
        SCOPED_TRACE(table[i].name);
        EXPECT_EQ(rows[i].name, table[i].name);
        EXPECT_EQ(rows[i].arguments, table[i].arguments);
        EXPECT_FALSE(std::string(table[i].help).empty());
    }
}
