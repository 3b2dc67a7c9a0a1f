#include <gtest/gtest.h>

#include <sstream>

#include "app/automation.hpp"
#include "app/demo_scene.hpp"
#include "engine/world.hpp"

using app::AutomationSession;
using engine::Json;

namespace {

class Automation : public testing::Test {
protected:
    Automation() {
        fixture::register_demo_scene(world);
        world.load_scene_now(fixture::kDemoSceneName);
    }
    Json send(const std::string& line) { return session.handle_line(line); }
    Json ok(const std::string& line) {
        Json r = send(line);
        EXPECT_TRUE(r["ok"].get<bool>()) << line << " -> " << r.dump();
        return r;
    }

    engine::World world;
    AutomationSession session{world};
};

}  // namespace

TEST_F(Automation, TapReachesButtonThroughInputRoutingAndGetReadsTheLabel) {
    EXPECT_EQ(ok(R"({"cmd":"get","target":"Canvas/Panel/Button/Label"})")["object"]["text"], "Taps: 0");
    Json tap = ok(R"({"cmd":"tap","target":"Button"})");
    EXPECT_EQ(tap["frame"], 1);
    ok(R"({"cmd":"tap","target":"Canvas/#0/#0"})");
    EXPECT_EQ(ok(R"({"cmd":"get","target":"Label"})")["object"]["text"], "Taps: 2");
    Json state = ok(R"({"cmd":"state"})")["state"]["DemoCounter"];
    EXPECT_EQ(state["buttonTaps"], 2);
    EXPECT_EQ(state["cubeTaps"], 0) << "the button's taps must not reach the scene";
    Json events = ok(R"({"cmd":"events"})")["events"];
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["kind"], "sound");
    EXPECT_EQ(events[0]["clip"], "click");
    EXPECT_TRUE(ok(R"({"cmd":"events"})")["events"].empty());
}

TEST_F(Automation, TapOnACollidersScreenPointReachesItsObject) {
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
    ASSERT_EQ(prefs.size(), 2u);
    EXPECT_EQ(prefs[0]["key"], "EnvironmentObject");
    EXPECT_EQ(prefs[0]["type"], "int");
    EXPECT_EQ(prefs[0]["value"], 4);
    EXPECT_EQ(prefs[1]["type"], "float");
}

TEST_F(Automation, LoadRebuildsTheScene) {
    ok(R"({"cmd":"tap","target":"Button"})");
    Json r = ok(R"({"cmd":"load","scene":"Demo"})");
    EXPECT_EQ(r["scene"], "Demo");
    EXPECT_EQ(ok(R"({"cmd":"get","target":"Label"})")["object"]["text"], "Taps: 0");
}

TEST_F(Automation, BadRequestsGetAnErrorAndTheSessionGoesOn) {
    const char* bad[] = {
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
    };
    for (const char* line : bad) {
        Json r = send(line);
        EXPECT_FALSE(r["ok"].get<bool>()) << line;
        EXPECT_TRUE(r["error"].is_string() && !r["error"].get<std::string>().empty()) << line;
    }
    EXPECT_EQ(ok(R"({"cmd":"step"})")["frame"], 1) << "no bad request advanced the game";
}

TEST_F(Automation, RunWritesOneLinePerRequestAndStopsAtQuit) {
    std::istringstream in("{\"cmd\":\"step\"}\n\n{\"cmd\":\"bogus\"}\n{\"cmd\":\"quit\"}\n{\"cmd\":\"step\"}\n");
    std::ostringstream out;
    session.run(in, out);
    EXPECT_EQ(out.str(), "{\"ok\":true,\"frame\":1,\"time\":0.016666666666666666}\n"
                         "{\"ok\":false,\"error\":\"unknown command \\\"bogus\\\"\"}\n"
                         "{\"ok\":true}\n");
    EXPECT_TRUE(session.quit_requested());
}

TEST_F(Automation, FindByNameAndByComponent) {
    EXPECT_EQ(ok(R"({"cmd":"find","name":"Label"})")["paths"], Json::array({"Canvas/Panel/Button/Label"}));
    EXPECT_EQ(ok(R"({"cmd":"find","component":"Camera"})")["paths"], Json::array({"Main Camera"}));
}
