// The money labels and the settings pop-up as the game scene binds them.

#include <gtest/gtest.h>

#include "content/game_scene/game_scene.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "game/audio/settings_switches.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/economy/money_and_upgrade_manager.hpp"

#include "fixture/loaded_game_scene.hpp"

namespace {

using engine::GameObject;

using Scene = fixture::LoadedGameScene;

// The same three labels are read before and after the payment, so a label that is filled once at
// the start and then left alone fails in the second loop.
TEST(MoneySettingsScene, AllThreeMoneyLabelsFollowTheBalance) {
    Scene s;
    for (const char* name : {"playerMoneyTXT", "playerMoneyWinPopupTXT", "playerMoneyLosePopupTXT"}) {
        EXPECT_EQ(s.find(name).get<engine::Label>()->text(), "1.00K") << name;
    }
    ASSERT_TRUE(MoneyAndUpgradeManager::instance);
    // The first text, 1.00K, stands for 1000, so paying in 11345 makes 12345. Three digits are
    // kept and the K stands for thousands, which gives 12.3K.
    MoneyAndUpgradeManager::instance->AddMoneyInAccountAndSetUI(11345);
    for (const char* name : {"playerMoneyTXT", "playerMoneyWinPopupTXT", "playerMoneyLosePopupTXT"}) {
        EXPECT_EQ(s.find(name).get<engine::Label>()->text(), "12.3K") << name;
    }
}

TEST(MoneySettingsScene, SettingsButtonsOpenCloseAndFlipTheSwitches) {
    Scene s;
    // The reference is taken while the pop-up is still inactive and then used for the whole test,
    // so opening and closing must switch this one object.
    GameObject& popup = s.find("SettingsPopUp");
    EXPECT_FALSE(popup.active_self());
    EXPECT_TRUE(s.click("Settings_BTN"));
    EXPECT_TRUE(popup.active_self());

    // Each press has to change two things, the stored number and the icon. A switch that saves
    // without redrawing, or redraws without saving, fails here.
    EXPECT_TRUE(s.click("Sound_BTN"));
    EXPECT_EQ(s.world.prefs().get_float("Sound_Volume"), 0.0f);
    EXPECT_EQ(s.find("R_sound_Img").get<engine::Image>()->texture, "icon_sound_off");
    EXPECT_TRUE(s.click("Vibrate_BTN"));
    EXPECT_EQ(s.world.prefs().get_float("VIBRATION"), 0.0f);
    EXPECT_EQ(s.find("R_Vibrate_Img").get<engine::Image>()->texture, "icon_vibrate_off");

    EXPECT_TRUE(s.click("CloseSettings_BTN"));
    EXPECT_FALSE(popup.active_self());
}

}  // namespace
