/*
 * Drives the weapon strip of the confession panel through SelectWeaponForConfessPeople and checks
 * what a press leaves behind: the stored purchase flag, the balance, the selection marker, the
 * decorations and the sounds played. Scenes are built from ConfessionOptions over a MemoryPrefs
 * store, opened, and stepped one frame before the first press. Weapons are numbered from 0 in the
 * calls but from 1 in the store's keys, so weapon 1 is recorded under
 * "Image_ConfessWeapon_2PurchasedOrNot". Weapon 0, the fists, is owned from the start.
 */
#include <gtest/gtest.h>

#include "game/fixture/confession_scene.hpp"

using fixture::ConfessionOptions;
using fixture::ConfessionScene;

namespace {

// The panel open, the first frame over.
struct OpenStrip {
    // Declared before s because members are initialised in declaration order and the scene's
    // constructor takes this store.
    engine::MemoryPrefs prefs;
    ConfessionScene s;
    explicit OpenStrip(ConfessionOptions o) : s(prefs, o) {
        s.open();
        s.world.step();
        s.sounds();  // drop what the opening played
    }
};

ConfessionOptions with_balance(int32_t balance) {
    ConfessionOptions o;
    o.balance = balance;
    return o;
}

}  // namespace

TEST(Weapons, TheFistsAreOwnedInAnEmptyStoreAndTheOthersShowTheirDecorations) {
    OpenStrip t(ConfessionOptions{});
    EXPECT_EQ(t.prefs.get_int("Image_ConfessWeapon_1PurchasedOrNot"), 1);
    EXPECT_TRUE(t.s.decorations_hidden(0));
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(t.s.decorations_shown(i));
        // Checks for a missing key, not a zero value, so opening the panel must not write a 0 for
        // an unowned weapon.
        EXPECT_FALSE(t.prefs.has_key("Image_ConfessWeapon_" + std::to_string(i + 1) + "PurchasedOrNot"));
    }
}

TEST(Weapons, APurchaseNeedsABalanceStrictlyAboveThePrice) {
    struct Case {
        int32_t balance;
        bool bought;
        int32_t left;
    };
    // At a price of 500, a balance of exactly 500 is refused, 501 buys and leaves 1, and 499 is
    // refused with nothing taken.
    for (const Case& c : {Case{500, false, 500}, Case{501, true, 1}, Case{499, false, 499}}) {
        SCOPED_TRACE(c.balance);
        ConfessionOptions o = with_balance(c.balance);
        o.prices[1] = "500";
        OpenStrip t(o);
        t.s.ui->SelectWeaponForConfessPeople(1);
        EXPECT_EQ(t.s.balance(), c.left);
        EXPECT_EQ(t.s.notEnoughMoney->active_self(), !c.bought);
        EXPECT_EQ(t.s.ui->selectedWeapon, c.bought ? 1 : 0);
        EXPECT_EQ(t.s.prefs.get_int("Image_ConfessWeapon_2PurchasedOrNot"), c.bought ? 1 : 0);
        EXPECT_EQ(t.s.decorations_hidden(1), c.bought);
        EXPECT_EQ(t.s.marker(1), c.bought);
        EXPECT_EQ(t.s.marker(0), !c.bought);
        EXPECT_EQ(t.s.weapon_shown(1), c.bought);
        // The click plays for a refused press as well as for a purchase, and no other sound
        // follows it.
        EXPECT_EQ(t.s.sounds(), std::vector<std::string>{"click"});
    }
}

TEST(Weapons, AnOwnedWeaponIsSelectedAgainFree) {
    OpenStrip t(with_balance(2000));
    t.s.ui->SelectWeaponForConfessPeople(1);
    // Weapon 1 costs 600 by default: 2000 - 600 = 1400. Later checks rely on this figure, so the
    // test stops here if it differs.
    ASSERT_EQ(t.s.balance(), 1400);
    t.s.ui->SelectWeaponForConfessPeople(0);
    EXPECT_EQ(t.s.ui->selectedWeapon, 0);
    EXPECT_TRUE(t.s.marker(0));
    EXPECT_FALSE(t.s.marker(1));
    EXPECT_TRUE(t.s.weapon_shown(0));
    EXPECT_FALSE(t.s.weapon_shown(1));
    t.s.ui->SelectWeaponForConfessPeople(1);
    EXPECT_EQ(t.s.ui->selectedWeapon, 1);
    EXPECT_TRUE(t.s.marker(1));
    EXPECT_EQ(t.s.balance(), 1400) << "owned: nothing charged a second time";
    EXPECT_FALSE(t.s.notEnoughMoney->active_self());
}

TEST(Weapons, APurchaseSurvivesAReload) {
    // Lives outside the inner block so that it outlasts the first scene and carries the purchase
    // to the second.
    engine::MemoryPrefs prefs;
    {
        ConfessionScene first(prefs, with_balance(1000));
        first.open();
        first.world.step();
        first.ui->SelectWeaponForConfessPeople(1);
        ASSERT_EQ(first.balance(), 400);
    }
    // The next level: the store is all that is left.
    ConfessionOptions o;  // no balance written: the store keeps 400
    ConfessionScene second(prefs, o);
    second.open();
    second.world.step();
    EXPECT_TRUE(second.decorations_hidden(1));
    EXPECT_TRUE(second.decorations_shown(2));
    // The 400 left is below the price of 600, so this succeeds only if ownership is looked up
    // before the balance is compared.
    second.ui->SelectWeaponForConfessPeople(1);
    EXPECT_EQ(second.ui->selectedWeapon, 1);
    EXPECT_EQ(second.balance(), 400);
}

TEST(Weapons, APriceThatIsNotAPlainNumberStopsAfterTheClick) {
    for (const char* price : {"", "1,500", "abc", "-5", " 600", "99999999999"}) {
        SCOPED_TRACE(price);
        // Rich enough that a lenient reading, such as 600 for " 600" or 1 for "1,500", would show
        // up as a purchase. 99999999999 has digits alone but does not fit in int32_t.
        ConfessionOptions o = with_balance(1000000);
        o.prices[2] = price;
        OpenStrip t(o);
        t.s.ui->SelectWeaponForConfessPeople(2);
        EXPECT_EQ(t.s.sounds(), std::vector<std::string>{"click"});
        EXPECT_EQ(t.s.ui->selectedWeapon, 0);
        EXPECT_EQ(t.s.balance(), 1000000);
        EXPECT_EQ(t.s.prefs.get_int("Image_ConfessWeapon_3PurchasedOrNot"), 0);
        // An unusable price is not reported as a lack of money: the press ends before that panel
        // is shown.
        EXPECT_FALSE(t.s.notEnoughMoney->active_self());
        EXPECT_TRUE(t.s.marker(0));
        EXPECT_FALSE(t.s.marker(2));
    }
}

TEST(Weapons, NoMoneyManagerGivesTheWeaponAwayWithoutCharging) {
    // 700 would cover the price of 600, so an unchanged balance means no charge was made, not that
    // the purchase was refused.
    ConfessionOptions o = with_balance(700);
    o.money_manager = false;
    OpenStrip t(o);
    t.s.ui->SelectWeaponForConfessPeople(1);
    EXPECT_EQ(t.s.ui->selectedWeapon, 1);
    EXPECT_EQ(t.s.prefs.get_int("Image_ConfessWeapon_2PurchasedOrNot"), 1);
    EXPECT_EQ(t.s.balance(), 700);
}

// Strikers: 0 leftHand, 1 rightHand, 2 weaponHit, 3 ShockHit, 4 HammerHit.
TEST(Weapons, APressDuringAStrikeDoesNothingButTheClickExceptDuringTheHammer) {
    struct Case {
        const char* label;
        int striker;
        bool accepted;
    };
    for (const Case& c : {Case{"left punch", 0, false}, Case{"right punch", 1, false},
                          Case{"weapon hit", 2, false}, Case{"shock", 3, false}, Case{"hammer", 4, true}}) {
        SCOPED_TRACE(c.label);
        OpenStrip t(with_balance(10000));
        t.s.ui->SelectWeaponForConfessPeople(2);  // bought: the shock is selected
        ASSERT_EQ(t.s.ui->selectedWeapon, 2);
        const int32_t balance = t.s.balance();
        // Drops the purchase's click, so that the list checked below holds just the two presses
        // made during the strike.
        t.s.sounds();
        // Both punches belong to child 0, while strikers 2, 3 and 4 belong to children 1, 2 and 3.
        t.s.weapons->child(c.striker < 2 ? 0 : static_cast<size_t>(c.striker - 1))->set_active(true);
        ASSERT_TRUE(t.s.strikers[static_cast<size_t>(c.striker)]->play());

        // One owned and one unowned weapon are pressed, since a strike must block plain selection
        // as well as buying. During the hammer both go through, so the selection ends on 3 with
        // 3000 charged.
        t.s.ui->SelectWeaponForConfessPeople(0);  // owned
        t.s.ui->SelectWeaponForConfessPeople(3);  // to be bought
        EXPECT_EQ(t.s.sounds(), (std::vector<std::string>{"click", "click"}));
        if (c.accepted) {
            EXPECT_EQ(t.s.ui->selectedWeapon, 3);
            EXPECT_EQ(t.s.balance(), balance - 3000);
        } else {
            EXPECT_EQ(t.s.ui->selectedWeapon, 2);
            EXPECT_EQ(t.s.balance(), balance);
            EXPECT_TRUE(t.s.marker(2));
            EXPECT_FALSE(t.s.marker(0));
        }
    }
}

TEST(Weapons, TheStrikeCheckLooksOnlyAtTheFourStrikeClips) {
    OpenStrip t(ConfessionOptions{});
    // The result is true while no strike is playing and false during one, so true means a press
    // may proceed.
    EXPECT_TRUE(t.s.taps->IsAnyAnimationIsRunningOrNot());
    t.s.weapons->child(0)->set_active(true);
    t.s.strikers[0]->play();
    EXPECT_FALSE(t.s.taps->IsAnyAnimationIsRunningOrNot());
    t.s.world.step_seconds(0.5);  // the 0.4 s punch is over
    EXPECT_TRUE(t.s.taps->IsAnyAnimationIsRunningOrNot());
}
