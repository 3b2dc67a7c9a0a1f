// A fresh install played through the automation protocol, from the scene's
// start to "Tap To Start" in the interrogation room, the way an outside
// script would: by names, paths and screen points only.

#include <gtest/gtest.h>

#include <sstream>

#include "app/autoplay.hpp"
#include "app/automation.hpp"
#include "content/game_scene/game_scene.hpp"
#include "engine/world.hpp"

using engine::Json;

namespace {

class FreshInstall : public testing::Test {
protected:
    FreshInstall() {
        content::register_game_scene(world);
        world.load_scene_now(content::kGameSceneName);
    }
    Json ok(const Json& request) {
        Json r = session.handle_line(request.dump());
        EXPECT_TRUE(r["ok"].get<bool>()) << request.dump() << " -> " << r.dump();
        return r;
    }
    Json get(const std::string& target) { return ok({{"cmd", "get"}, {"target", target}})["object"]; }
    Json state() { return ok({{"cmd", "state"}})["state"]; }
    bool active(const std::string& target) { return get(target)["active_in_hierarchy"].get<bool>(); }
    // Waits in small steps until the object is shown; false after `seconds`.
    bool wait_shown(const std::string& target, double seconds) {
        for (double t = 0; t < seconds; t += 0.1) {
            if (active(target)) return true;
            ok({{"cmd", "wait"}, {"seconds", 0.1}});
        }
        return active(target);
    }

    engine::World world;
    app::AutomationSession session{world};
};

}  // namespace

TEST_F(FreshInstall, FromTheStoryToTapToStartByTappingEverySuspect) {
    ok({{"cmd", "step"}});
    EXPECT_EQ(get("LVL_NO_TXT")["text"], "Level - 1");
    Json prefs = ok({{"cmd", "prefs"}})["prefs"];
    bool seeded = false;
    for (auto& p : prefs) seeded |= p["key"] == "zev_leveldata";
    EXPECT_TRUE(seeded) << "the first start stores the catalogue";
    int reward = state()["ZEV_UIManager"]["playersRewardAfterLevelCompleteOrFail"].get<int>();
    EXPECT_GE(reward, 200);
    EXPECT_LT(reward, 250);

    ok({{"cmd", "wait"}, {"seconds", 3.0}});  // the story line types itself out
    EXPECT_EQ(get("storyTellingPNL/#0/#0/#0/#0")["text"], "• Look, the murder happened there!! ");
    EXPECT_EQ(state()["ZEV_GameManager"]["activeCameraSpot"], 6);

    ok({{"cmd", "tap"}, {"target", "storyTellingPNL"}});
    ASSERT_TRUE(wait_shown("suspectPanel", 4.0)) << "the tour opens the scanning phase";
    EXPECT_EQ(state()["ZEV_GameManager"]["activeCameraSpot"], 3);
    ok({{"cmd", "wait"}, {"seconds", 1.0}});  // let the camera settle on the overview

    Json suspects = ok({{"cmd", "find"}, {"component", "SuspectCollectManager"}})["paths"];
    std::vector<std::string> visible;
    for (auto& p : suspects)
        if (active(p.get<std::string>())) visible.push_back(p.get<std::string>());
    ASSERT_FALSE(visible.empty());
    for (const std::string& path : visible) {
        Json s = get(path)["screen_point"];
        ASSERT_TRUE(s.is_array()) << path;
        ok({{"cmd", "tap_at"}, {"x", s[0]}, {"y", s[1]}});
        ok({{"cmd", "wait"}, {"seconds", 0.6}});
    }
    EXPECT_EQ(state()["ZEV_UIManager"]["collectedSuspect"], static_cast<int>(visible.size()));

    ASSERT_TRUE(wait_shown("congratulationPanel", 1.0));
    EXPECT_EQ(get("congratulationPanel/#1/#0/#0/#0")["text"], "Clues Collected Successfully");
    ok({{"cmd", "tap"}, {"target", "congratulationPanel/#1/#0/#1"}});
    ASSERT_TRUE(wait_shown("tapToPanel", 1.0));
    EXPECT_EQ(get("tapToPanel/#0/#0/#0")["text"], "Tap To Start");
    EXPECT_FALSE(active("suspectPanel"));
    EXPECT_EQ(state()["ZEV_GameManager"]["activeCameraSpot"], 4);

}

TEST(Autoplay, PlaysTheFirstLevelToTheInterrogationRoom) {
    engine::World world;
    content::register_game_scene(world);
    world.load_scene_now(content::kGameSceneName);
    std::ostringstream out;
    app::AutoplayResult result = app::run_autoplay(world, 1, out);
    EXPECT_TRUE(result.reached_interrogation) << out.str();
    EXPECT_FALSE(result.stuck) << out.str();
    EXPECT_NE(out.str().find("Tap To Start"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Clues Collected Successfully"), std::string::npos) << out.str();
}
