// The weapon strip and the tap game of the confession as the game scene binds them.

#include <gtest/gtest.h>

#include <string>

#include "content/game_scene/game_scene.hpp"
#include "engine/animation/animation.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/confession/purchase_manager.hpp"
#include "game/confession/tap_slider_logic.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/economy/money_and_upgrade_manager.hpp"

#include "fixture/loaded_game_scene.hpp"

namespace {

using engine::GameObject;

// Adds to the loaded game scene the one step both tests start with: bringing up the confession
// panel. From there the tests work by object name, clicking buttons and reading labels, components
// and the stored balance, so they check what the scene has bound and not just the handlers behind
// it.
struct Scene : fixture::LoadedGameScene {
    void open_confession() {
        // The person is picked before the panel is enabled, so the id is already in place while
        // the panel opens.
        ZEV_UIManager::instance->currentCamId = 1;
        ZEV_UIManager::instance->EnableAndDisableConfessPeoplePanel(true);
        // One frame lets whatever the panel switched on start before a test clicks it.
        world.step();
    }
};

}  // namespace

TEST(ConfessionScene, TheStripBuysWithTheBalanceAndRefusesWhatItCannotPay) {
    Scene s;
    s.open_confession();
    for (const char* name :
         {"Image_ConfessWeapon_1", "Image_ConfessWeapon_2", "Image_ConfessWeapon_3", "Image_ConfessWeapon_4"})
        EXPECT_NE(s.find(name).get<PurchaseManager>(), nullptr) << name;
    auto price = [&](const char* button) {
        return std::stoi(s.find(button).find_child("TMP_Price")->get<engine::Label>()->text());
    };
    auto balance = [&] { return s.world.prefs().get_int(MoneyAndUpgradeManager::PLAYER_MONEY); };
    const int32_t start = balance();
    // A won level pays its reward (200 to 249 x the level) and then a tenth of it per coin, ten coins.
    auto paid = [](int32_t reward) { return reward + 10 * (reward / 10); };
    // Out of reach at the start and after two levels at the highest reward; within reach
    // after three at the lowest.
    const int second = price("Image_ConfessWeapon_2");
    // With whole-number division, 249 pays 249 + 10 * 24 = 489 and 498 pays 498 + 10 * 49 = 988,
    // so the price must be at least 1477 above the start.
    EXPECT_GE(second, start + paid(249) + paid(249 * 2));
    // The lowest rewards pay 400, 800 and 1200, so the price must stay under the start plus 2400.
    EXPECT_LT(second, start + paid(200) + paid(200 * 2) + paid(200 * 3));
    EXPECT_LT(second, price("Image_ConfessWeapon_3"));
    EXPECT_LT(price("Image_ConfessWeapon_3"), price("Image_ConfessWeapon_4"));

    EXPECT_TRUE(s.click("Image_ConfessWeapon_2"));
    EXPECT_TRUE(s.find("notEnoughMoney").active_self());
    EXPECT_EQ(ZEV_UIManager::instance->selectedWeapon, 0);
    EXPECT_EQ(balance(), start);
    EXPECT_TRUE(s.click("Ok_BTN"));
    EXPECT_FALSE(s.find("notEnoughMoney").active_self());

    // One more than the price, so that a purchase must leave exactly 1. A balance merely set to
    // zero would be noticed.
    s.world.prefs().set_int(MoneyAndUpgradeManager::PLAYER_MONEY, second + 1);
    EXPECT_TRUE(s.click("Image_ConfessWeapon_2"));
    EXPECT_EQ(ZEV_UIManager::instance->selectedWeapon, 1);
    EXPECT_EQ(balance(), 1);
    EXPECT_TRUE(s.find("weaponHit").active_self());

    // The balance is now 1 and this weapon costs more than the second, so the purchase is refused
    // and index 1 stays selected.
    EXPECT_TRUE(s.click("Image_ConfessWeapon_4"));
    EXPECT_TRUE(s.find("notEnoughMoney").active_self());
    EXPECT_EQ(ZEV_UIManager::instance->selectedWeapon, 1);
}

TEST(ConfessionScene, ATapOnTheAreaFillsTheBarAndSwingsAFist) {
    Scene s;
    s.open_confession();
    auto* taps = s.find("confessPeoplePanel").get<Tap_Slider_Logic>();
    ASSERT_NE(taps, nullptr);
    ASSERT_TRUE(taps->Clicker);
    EXPECT_TRUE(s.find("TapIMG").active_self());
    EXPECT_TRUE(s.click("TapArea"));
    EXPECT_GE(taps->Clicker->value(), 15.0f);
    EXPECT_LE(taps->Clicker->value(), 19.0f);
    // Either hand may strike, so the test accepts both.
    EXPECT_TRUE(s.find("leftHand").get<engine::Animation>()->is_playing("Left_Punch") ||
                s.find("rightHand").get<engine::Animation>()->is_playing("Right_Punch"));
    EXPECT_FALSE(taps->IsAnyAnimationIsRunningOrNot());
}
