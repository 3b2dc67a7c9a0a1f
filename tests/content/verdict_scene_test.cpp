// The accusation, the end panels, the double-up and the coins as the game scene binds them.

#include <gtest/gtest.h>

#include "content/game_scene/game_scene.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/economy/game_utility.hpp"
#include "game/economy/money_and_upgrade_manager.hpp"
#include "game/economy/reward_effects.hpp"

#include "fixture/loaded_game_scene.hpp"

namespace {

using engine::GameObject;

struct Scene : fixture::LoadedGameScene {
    // The person of the current level whose guilty flag matches `guilty`, 1-based; 0 if none.
    static int person(bool guilty) {
        // Without a current level the result is 0, the same as when nobody matches. Callers must
        // rule out 0 before they use it as an index.
        const LevelInfo* level = ZEV_GameManager::instance->CurrentLevel();
        if (!level) return 0;
        for (size_t i = 0; i < level->peoplesQuestion.size() && i < 3; ++i)
            if (level->peoplesQuestion[i].dornavel == guilty) return static_cast<int>(i) + 1;
        return 0;
    }
    // The close view of `suspect` with the guilty button, as after the last interrogation.
    void accuse(int suspect) {
        // The accusation happens in the interrogation room, where the bars are.
        for (GameObject* o = ZEV_GameManager::instance->jailParent.get(); o; o = o->parent())
            if (!o->active_self()) o->set_active(true);
        // Sets by hand the state that the interrogation would leave: the accused is the person of
        // the current camera, counted from 1.
        ZEV_UIManager::instance->currentCamId = suspect;
        ZEV_UIManager::instance->camFocusPanel->set_active(true);
        ZEV_UIManager::instance->guilty_BTN->set_active(true);
        EXPECT_TRUE(click("guilty_BTN"));
        // Lets the accusation play out; the tests look for the end panel right after this.
        world.step_seconds(1.6);
    }
};

}  // namespace

TEST(VerdictScene, AWinPaysTheTakenMultipleAndItsCoinsAndLoadsTheNextLevel) {
    Scene s;
    const int guilty = Scene::person(true);
    ASSERT_NE(guilty, 0) << "the first level has a guilty person";
    s.accuse(guilty);
    // Resting place of the bars for each suspect, in order. The guilty number counts from 1, hence
    // the index one lower.
    const float bars_z[] = {96.5f, 0.0f, -98.0f};
    EXPECT_FLOAT_EQ(ZEV_GameManager::instance->jailParent->transform().position.z, bars_z[guilty - 1]);
    EXPECT_FLOAT_EQ(ZEV_GameManager::instance->jailParent->child(0)->transform().position.y, 0.0f)
        << "the bars have dropped";
    GameObject& panel = s.find("levelComplete");
    ASSERT_TRUE(panel.active_self());
    ASSERT_NE(panel.get<DoubleUpRewardManager>(), nullptr);
    EXPECT_EQ(panel.get<DoubleUpRewardManager>()->rewardAnimImgs.size(), 7u);

    // Taken before the double-up is pressed, because that press replaces this value with the
    // multiple.
    const int32_t reward = ZEV_UIManager::instance->playersRewardAfterLevelCompleteOrFail;
    // The offer changes with time, and at this moment the label must show twice the reward. A
    // different delay could meet another multiple.
    s.world.step_seconds(0.3);
    const std::string offered = panel.get<DoubleUpRewardManager>()->doubleUpReward->text();
    EXPECT_EQ(offered, std::to_string(reward * 2));
    EXPECT_TRUE(s.click("DoubleUp_BTN"));
    const int32_t taken = ZEV_UIManager::instance->playersRewardAfterLevelCompleteOrFail;
    EXPECT_EQ(std::to_string(taken), offered);

    const int32_t before = s.world.prefs().get_int(MoneyAndUpgradeManager::PLAYER_MONEY);
    const uint64_t loads = s.world.scene_loads();
    EXPECT_TRUE(s.click("Next_BTN"));
    // The second press must change nothing: the balance and the single scene load checked below
    // would both show a double payment or a double load.
    EXPECT_TRUE(s.click("Next_BTN"));
    EXPECT_TRUE(s.find("moneyCollectAnimObject").active_self());
    s.world.step_seconds(2.0);  // the coins have all been shown
    // The tenth is a whole-number division. A taken reward of 255 pays 255 and then ten times 25,
    // 505 in all.
    EXPECT_EQ(s.world.prefs().get_int(MoneyAndUpgradeManager::PLAYER_MONEY), before + taken + 10 * (taken / 10))
        << "the taken multiple once in full, then a tenth of it with each of the ten coins";
    s.world.step_seconds(0.6);
    EXPECT_EQ(s.world.scene_loads(), loads + 1);
    // The stored number counts from 0, so 1 is the second level.
    EXPECT_EQ(s.world.prefs().get_int("_DISPLAY_LEVEL_NUMBER"), 1);
}

TEST(VerdictScene, ALossPaysTheRewardAndItsCoinsAndReplaysTheSameLevel) {
    Scene s;
    const int innocent = Scene::person(false);
    ASSERT_NE(innocent, 0);
    // Noted before the accusation, to show afterwards that the loss has kept the same crime scene.
    const int32_t environment = s.world.prefs().get_int("EnvironmentObject");
    s.accuse(innocent);
    ASSERT_TRUE(s.find("levelFail").active_self());
    const int32_t reward = ZEV_UIManager::instance->playersRewardAfterLevelCompleteOrFail;
    const int32_t before = s.world.prefs().get_int(MoneyAndUpgradeManager::PLAYER_MONEY);
    EXPECT_TRUE(s.click("Restart_BTN"));
    // As long as the two waits of the win together: the coins first, then the reload.
    s.world.step_seconds(2.6);
    EXPECT_EQ(s.world.prefs().get_int(MoneyAndUpgradeManager::PLAYER_MONEY), before + reward + 10 * (reward / 10));
    EXPECT_EQ(s.world.prefs().get_int("EnvironmentObject"), environment);
    EXPECT_EQ(s.world.prefs().get_int("_DISPLAY_LEVEL_NUMBER"), 0);
}

// The frame that loads the next level is drawn before the new scene's first update:
// its labels are already whole, never "Level -" or an empty balance.
TEST(VerdictScene, TheFrameThatLoadsTheNextLevelShowsItsLabelsWhole) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "won" : "lost");
        // A fresh scene for each outcome, so that the win's progress and money do not reach the
        // loss.
        Scene s;
        s.accuse(Scene::person(win));
        ASSERT_TRUE(s.find(win ? "levelComplete" : "levelFail").active_self());
        EXPECT_TRUE(s.click(win ? "Next_BTN" : "Restart_BTN"));
        const uint64_t loads = s.world.scene_loads();
        // Steps one frame at a time and stops on the very frame that loads the scene, since
        // further updates could fill in the labels and hide a gap. The limit of 300 frames keeps a
        // load that never comes from hanging the test.
        for (int frame = 0; frame < 300 && s.world.scene_loads() == loads; ++frame) s.world.step();
        ASSERT_EQ(s.world.scene_loads(), loads + 1);
        EXPECT_EQ(s.find("LVL_NO_TXT").get<engine::Label>()->text(), win ? "Level - 2" : "Level - 1");
        // Built from the stored balance with the game's own formatter, so the check does not
        // depend on how much was won.
        const std::string balance =
            GameUtility::FormatFloatToReadableString(
                static_cast<float>(s.world.prefs().get_int(MoneyAndUpgradeManager::PLAYER_MONEY)));
        EXPECT_EQ(s.find("playerMoneyTXT").get<engine::Label>()->text(), balance);
    }
}
