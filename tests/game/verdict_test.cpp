/*
 * Plays the end of a level in a small built scene: accuse a person, wait for the verdict and its
 * panel, collect the reward, and load the scene again. VerdictGame owns the preferences, log and
 * analytics, which outlive each load, while build makes the scene's objects anew. Tests set
 * preferences, guilty flags and the number of environments first, then call start, since both the
 * scene and the first reward depend on them. The waits follow three delays: 0.5 s to the verdict,
 * 1 s more to the panel, and 2.5 s from the collect press to the load.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics/collider.hpp"
#include "engine/prefs/memory_prefs.hpp"
#include "engine/services/analytics.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/tween/tween.hpp"
#include "engine/world.hpp"
#include "game/analytics/analytics_lvl_data_sent_manager.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/economy/money_and_upgrade_manager.hpp"

using engine::GameObject;

namespace {

constexpr const char* kScene = "ZodurEzudovidOder";
// Holds the number of levels won, from zero. The level shown is one higher, so a stored 4 plays,
// pays and is reported as level 5.
constexpr const char* kDisplay = "_DISPLAY_LEVEL_NUMBER";
constexpr const char* kEnvironment = "EnvironmentObject";
constexpr const char* kMoney = "playerMoneyValue";
// Differs from the three places the jail can move to (96.5, 0 and -98), so a jail that was not
// moved can be told apart.
constexpr float kJailStartZ = -60.0f;

// The line-up after the last interrogation: three persons, the jail bars, the
// end panels and the money account. Every load of the scene rebuilds it.
struct VerdictGame {
    // The three services are declared before the world, which keeps pointers to them: they are
    // built first and destroyed after it. Moving them below it would break both.
    engine::MemoryPrefs prefs;
    engine::DebugLog log;
    engine::RecordingAnalytics analytics;
    engine::World world{[this] {
        engine::Services s;
        s.prefs = &prefs;
        s.log = &log;
        s.analytics = &analytics;
        return s;
    }()};

    // Guilty flags of the three persons, one row per catalogue entry.
    std::vector<std::array<bool, 3>> guilty = {{false, true, false}, {true, false, false}};
    // Crime scenes plus the interrogation room; 0 builds no environment manager.
    int environments = 3;

    // These pointers are renewed by build, so after a reload they refer to the new scene. A copy
    // taken by a test before a reload would dangle.
    ZEV_GameManager* gm = nullptr;
    ZEV_UIManager* ui = nullptr;
    GameObject* jail = nullptr;
    GameObject* bars = nullptr;
    std::vector<GameObject*> people;
    std::vector<GameObject*> crimeScenes;

    VerdictGame() {
        // Registers the scene without building it, which leaves time to change the fields before
        // start. The callback keeps `this`, so a VerdictGame must not be copied or moved.
        world.register_scene(kScene, [this](engine::World& w) { build(w); });
    }

    void build(engine::World& w) {
        GameObject* managers = w.create("Managers");
        if (environments > 0) {
            auto* env = managers->add<EnvironmentManager>();
            // build runs again at every load, so the objects of the previous scene have to be
            // dropped from the lists first.
            crimeScenes.clear();
            for (int i = 0; i < environments; ++i) {
                crimeScenes.push_back(w.create("Environment_" + std::to_string(i)));
                env->environmentObjects.emplace_back(crimeScenes.back());
            }
        }
        gm = managers->add<ZEV_GameManager>();
        ui = managers->add<ZEV_UIManager>();
        managers->add<MoneyAndUpgradeManager>();
        managers->add<Analytics_LVL_Data_sent_Manager>();

        for (const auto& flags : guilty) {
            LevelInfo level;
            level.peoplesQuestion.resize(3);
            // dornavel is the field that marks a person as guilty.
            for (size_t i = 0; i < 3; ++i) level.peoplesQuestion[i].dornavel = flags[i];
            gm->levelDataRef.levelInfos.push_back(level);
        }
        people.clear();
        for (int i = 1; i <= 3; ++i) {
            GameObject* p = w.create("Suspect_" + std::to_string(i));
            p->add<engine::BoxCollider>();
            people.push_back(p);
            // The list order gives the suspect numbers: index 0 is suspect 1, matching the ids 1
            // to 3 used for accusing.
            gm->investigationPeople.emplace_back(p);
        }

        jail = w.create("jailParent");
        jail->transform().position = {0, 0, kJailStartZ};
        bars = w.create("JailBars", jail);
        // The bars hang 700 above their parent and the tween brings their local position to zero,
        // so they land wherever the jail has been moved. With autoplay off they stay up until an
        // accusation.
        bars->transform().position = {0, 700, 0};
        engine::TweenSettings shut;
        shut.id = "Jail_Shut";
        shut.property = engine::TweenProperty::LocalPosition;
        shut.to = {0, 0, 0};
        shut.duration = 0.35f;
        shut.autoplay = false;
        bars->add<engine::Tween>(shut);
        gm->jailParent = jail;

        ui->camFocusPanel = w.create("camFocusPanel");
        ui->clipBoardPanel = w.create("clipBoardPanel");
        ui->levelComplete = w.create("levelComplete");
        ui->levelFail = w.create("levelFail");
        ui->moneyCollectAnimObject = w.create("moneyCollectAnimObject");
        // Hidden at the start, so a panel found active later was opened by the verdict or the
        // collect press.
        ui->levelComplete->set_active(false);
        ui->levelFail->set_active(false);
        ui->moneyCollectAnimObject->set_active(false);
    }

    // Loads the scene and runs its first frame, in which the base reward is drawn.
    void start() {
        world.load_scene_now(kScene);
        world.step();
    }

    // Accuses `suspect` and waits until the end panel is open.
    void accuse_and_open_panel(int suspect) {
        ui->currentCamId = suspect;
        ui->GuiltyButtonClick();
        // The verdict takes 0.5 s and the panel another 1 s; the extra 0.1 s leaves a margin for
        // whole frames.
        world.step_seconds(1.6);
    }

    bool logged(const std::string& line) const {
        for (const std::string& l : log.all())
            if (l == line) return true;
        return false;
    }
};

TEST(Verdict, AccusingMovesTheBarsOverTheAccusedAndShutsThem) {
    struct Case {
        int suspect;
        float z;
    };
    // Ids 0 and 4 match no person, so the jail stays at its starting place. The rest of the
    // sequence still runs for them: panels close, colliders go off and the bars drop.
    const Case cases[] = {{1, 96.5f}, {2, 0.0f}, {3, -98.0f}, {0, kJailStartZ}, {4, kJailStartZ}};
    for (const Case& c : cases) {
        SCOPED_TRACE("suspect " + std::to_string(c.suspect));
        VerdictGame g;
        g.start();
        g.ui->currentCamId = c.suspect;
        g.ui->GuiltyButtonClick();
        EXPECT_FALSE(g.ui->camFocusPanel->active_self());
        EXPECT_FALSE(g.ui->clipBoardPanel->active_self());
        for (GameObject* p : g.people) EXPECT_FALSE(p->get<engine::BoxCollider>()->enabled());
        // A little longer than the 0.35 s of the bars' tween, so they have reached the floor, but
        // still before the verdict.
        g.world.step_seconds(0.4);
        EXPECT_FLOAT_EQ(g.jail->transform().position.z, c.z);
        EXPECT_FLOAT_EQ(g.bars->transform().position.y, 0.0f) << "the bars have dropped";
    }
}

TEST(Verdict, TheGuiltyFlagOfTheAccusedDecidesWinOrLoss) {
    struct Case {
        std::array<bool, 3> flags;
        int accused;
        bool win;
    };
    // The rows without a guilty person show that a win needs the flag of the accused: there, each
    // of the three accusations loses.
    const Case cases[] = {
        {{false, true, false}, 2, true},   {{false, true, false}, 1, false}, {{false, true, false}, 3, false},
        {{true, false, false}, 1, true},   {{false, false, true}, 3, true},  {{false, false, false}, 1, false},
        {{false, false, false}, 2, false}, {{false, false, false}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("accused " + std::to_string(c.accused) + ", flags " + std::to_string(c.flags[0]) +
                     std::to_string(c.flags[1]) + std::to_string(c.flags[2]));
        VerdictGame g;
        // Must come before start, because the flags are copied into the level data when the scene
        // is built. One entry is enough, as no further level is played.
        g.guilty = {c.flags};
        g.start();
        g.ui->currentCamId = c.accused;
        g.ui->GuiltyButtonClick();
        g.world.step_seconds(0.4);
        EXPECT_FALSE(g.logged("Level Complete") || g.logged("Level Fail")) << "the verdict comes 0.5 s later";
        g.world.step_seconds(0.2);
        EXPECT_TRUE(g.logged(c.win ? "Level Complete" : "Level Fail"));
        EXPECT_FALSE(g.ui->levelComplete->active_self() || g.ui->levelFail->active_self())
            << "the panel opens 1 s after the verdict";
        // Brings the total to 1.6 s after the accusation, just past the 1.5 s at which the panel
        // opens.
        g.world.step_seconds(1.0);
        EXPECT_EQ(g.ui->levelComplete->active_self(), c.win);
        EXPECT_EQ(g.ui->levelFail->active_self(), !c.win);
    }
}

TEST(Verdict, WithoutAGameManagerNoPanelOpens) {
    VerdictGame g;
    g.start();
    // Clears the registration while the object itself lives on, so the verdict cannot look up who
    // is guilty. The 3 s below are twice the normal wait for a panel.
    ZEV_GameManager::instance.reset();
    g.ui->currentCamId = 2;
    g.ui->GuiltyButtonClick();
    g.world.step_seconds(3.0);
    EXPECT_FALSE(g.ui->levelComplete->active_self());
    EXPECT_FALSE(g.ui->levelFail->active_self());
}

TEST(Verdict, TheRewardGrowsWithTheShownLevelAndTheEventCarriesIt) {
    struct Case {
        int stored;
        int accused;  // 2 wins the first entry, 1 loses it
    };
    const Case cases[] = {{0, 2}, {0, 1}, {4, 2}, {4, 1}};
    for (const Case& c : cases) {
        const bool win = c.accused == 2;
        SCOPED_TRACE("stored level " + std::to_string(c.stored) + (win ? ", win" : ", loss"));
        VerdictGame g;
        g.prefs.set_int(kDisplay, c.stored);
        g.prefs.set_int(kEnvironment, 0);
        g.start();
        // Read before the accusation, because the same field later holds the final reward. The
        // draw lies between 200 and 249; with a stored level of 4, a draw of 210 becomes 210 * 5 =
        // 1050, on a loss as well as on a win.
        const int32_t base = g.ui->playersRewardAfterLevelCompleteOrFail;
        ASSERT_GE(base, 200);
        ASSERT_LE(base, 249);
        g.accuse_and_open_panel(c.accused);

        const int32_t shown = c.stored + 1;
        const int32_t reward = g.ui->playersRewardAfterLevelCompleteOrFail;
        EXPECT_EQ(reward, base * shown);
        EXPECT_GE(reward, 200 * shown);
        EXPECT_LE(reward, 249 * shown);
        EXPECT_TRUE(g.logged((win ? "Win Reward : " : "Loss Reward : ") + std::to_string(reward)));

        const auto events = g.analytics.progression_events();
        ASSERT_EQ(events.size(), 2u) << "the level start, then the verdict";
        EXPECT_EQ(events[1].status, win ? engine::ProgressionStatus::Complete : engine::ProgressionStatus::Fail);
        EXPECT_EQ(events[1].level_name, "Level" + std::to_string(shown));
    }
}

// A store edited by hand may hold a count of levels won below zero: it plays as level 1, so the
// reward stays positive, the balance never falls, and a win counts on from there.
TEST(Verdict, ACountOfLevelsWonBelowZeroPlaysAsLevelOne) {
    // Adding one to these counts would give level 0 or a negative level, and so no reward or a
    // negative one. The lowest 32-bit value is included as the extreme case.
    for (int32_t stored : {-1, -7, std::numeric_limits<int32_t>::min()}) {
        SCOPED_TRACE("stored count " + std::to_string(stored));
        VerdictGame g;
        g.prefs.set_int(kDisplay, stored);
        g.prefs.set_int(kEnvironment, 0);
        g.start();
        EXPECT_EQ(g.analytics.progression_events().front().level_name, "Level1") << "the level start";
        const int32_t base = g.ui->playersRewardAfterLevelCompleteOrFail;
        g.accuse_and_open_panel(2);
        EXPECT_EQ(g.ui->playersRewardAfterLevelCompleteOrFail, base);
        EXPECT_EQ(g.analytics.progression_events().back().level_name, "Level1");
        g.ui->NextAndRestartBtnClick(true);
        // With no balance stored the account begins at 1000, which is why the sums in these tests
        // start from there.
        EXPECT_EQ(g.prefs.get_int(kMoney), 1000 + base);
        g.world.step_seconds(2.6);
        // A stored -7 becomes 1 and not -6: the win is counted from zero.
        EXPECT_EQ(g.prefs.get_int(kDisplay), 1) << "one level won";
        EXPECT_EQ(g.analytics.progression_events().back().level_name, "Level2") << "the next level's start";
    }
}

TEST(Verdict, TheCollectCreditsAtThePressAndLoadsTheSceneTwoAndAHalfSecondsLater) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "loss");
        VerdictGame g;
        g.prefs.set_int(kDisplay, 2);
        g.prefs.set_int(kEnvironment, 0);
        g.start();
        g.accuse_and_open_panel(win ? 2 : 1);
        const int32_t reward = g.ui->playersRewardAfterLevelCompleteOrFail;
        // Taken before the press, because the first load by start is already included in the
        // count.
        const uint64_t loads = g.world.scene_loads();

        g.ui->NextAndRestartBtnClick(win);
        EXPECT_EQ(g.prefs.get_int(kMoney), 1000 + reward);
        EXPECT_TRUE(g.ui->moneyCollectAnimObject->active_self());
        g.ui->NextAndRestartBtnClick(win);
        EXPECT_EQ(g.prefs.get_int(kMoney), 1000 + reward) << "a second press credits nothing";

        // 2.4 s after the press the old scene is still there; the next 0.2 s pass the 2.5 s mark.
        // The 3 s after that would reveal a load queued by the second press.
        g.world.step_seconds(2.4);
        EXPECT_EQ(g.world.scene_loads(), loads);
        g.world.step_seconds(0.2);
        EXPECT_EQ(g.world.scene_loads(), loads + 1);
        g.world.step_seconds(3.0);
        EXPECT_EQ(g.world.scene_loads(), loads + 1) << "the second press queued no second load";

        // A win moves both counters on; a loss replays the same crime scene and level number.
        EXPECT_EQ(g.prefs.get_int(kEnvironment), win ? 1 : 0);
        EXPECT_EQ(g.prefs.get_int(kDisplay), win ? 3 : 2);
        EXPECT_EQ(g.prefs.get_int(kMoney), 1000 + reward);
        // `gm` is the manager of the reloaded scene here, so this shows that the new scene picks
        // its level from the stored counter. A win on entry 0 leads to entry 1.
        EXPECT_EQ(g.gm->CurrentLevel(), &g.gm->levelDataRef.levelInfos[win ? 1 : 0]);
        EXPECT_EQ(g.analytics.progression_events().back().level_name, win ? "Level4" : "Level3")
            << "the new scene starts its level";
    }
}

TEST(Verdict, AfterTheLastCrimeSceneTheFirstComesBack) {
    VerdictGame g;
    // Of the three environments the last, index 2, is the interrogation room. Going from 1 to 2
    // would show that room as a crime scene, so the counter has to return to 0 while the level
    // number goes on to 7.
    g.prefs.set_int(kEnvironment, 1);  // the last crime scene of two
    g.prefs.set_int(kDisplay, 6);
    g.start();
    ASSERT_TRUE(g.crimeScenes[1]->active_self());
    g.accuse_and_open_panel(1);  // entry 1: the first person is guilty
    ASSERT_TRUE(g.ui->levelComplete->active_self());
    g.ui->NextAndRestartBtnClick(true);
    g.world.step_seconds(2.6);
    EXPECT_EQ(g.prefs.get_int(kEnvironment), 0);
    EXPECT_EQ(g.prefs.get_int(kDisplay), 7);
    EXPECT_TRUE(g.crimeScenes[0]->active_self());
    EXPECT_FALSE(g.crimeScenes[1]->active_self());
    EXPECT_EQ(g.gm->CurrentLevel(), &g.gm->levelDataRef.levelInfos[0]);
}

TEST(Verdict, WithoutAnEnvironmentManagerOnlyTheLevelNumberAdvances) {
    VerdictGame g;
    g.environments = 0;
    // Stored to show that it is left alone: without an environment manager there is no list to
    // step through, so 1 stays. The unset count of levels won still goes from 0 to 1.
    g.prefs.set_int(kEnvironment, 1);
    g.start();
    g.accuse_and_open_panel(1);
    g.ui->NextAndRestartBtnClick(true);
    g.world.step_seconds(2.6);
    EXPECT_EQ(g.prefs.get_int(kEnvironment), 1);
    EXPECT_EQ(g.prefs.get_int(kDisplay), 1);
}

TEST(Verdict, RewardAndBalanceStopAtTheTopOfTheRange) {
    VerdictGame g;
    g.prefs.set_int(kDisplay, 100000000);  // level 100000001: any draw overflows 32 bits
    // Ten below the limit, so adding the reward would overflow as well. Both the product and the
    // sum must stop at the largest 32-bit value instead of wrapping to a negative number.
    g.prefs.set_int(kMoney, std::numeric_limits<int32_t>::max() - 10);
    g.start();
    g.accuse_and_open_panel(2);
    EXPECT_EQ(g.ui->playersRewardAfterLevelCompleteOrFail, std::numeric_limits<int32_t>::max());
    g.ui->NextAndRestartBtnClick(true);
    EXPECT_EQ(g.prefs.get_int(kMoney), std::numeric_limits<int32_t>::max());
}

}  // namespace
