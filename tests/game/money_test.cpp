/*
 * Checks how money amounts become short text and how the manager keeps the player's balance. The
 * fixture builds a manager with three labels in a fresh world; the balance is read back from the
 * world's preferences, not from the manager, so a test sees what was really stored. build() has to
 * run before expect_labels(), which reads the label pointers it fills, and a frame is stepped
 * before the labels are compared.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/prefs/prefs_store.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "game/economy/game_utility.hpp"
#include "game/economy/money_and_upgrade_manager.hpp"

namespace {

// Digits are cut off, not rounded: 1999 gives 1.99K, so a label never promises more than the
// player has. Negative amounts are not abbreviated, and -0.5 loses its sign.
TEST(GameUtilityFormat, AmountsReadAsTheirAbbreviation) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},           {999, "999"},         {1000, "1.00K"},      {1234, "1.23K"},
        {1999, "1.99K"},    {9999, "9.99K"},      {10000, "10.0K"},     {12345, "12.3K"},
        {12399, "12.3K"},   {99999, "99.9K"},     {123456, "123K"},     {999999, "999K"},
        {1000000, "1.00M"}, {2500000, "2.50M"},   {12345678, "12.3M"},  {999.9f, "999"},
        {-1, "-1"},         {-999, "-999"},       {-5000, "-5000"},     {-0.5f, "0"},
        {1e9f, "1.00B"},    {2147483647.0f, "2.14B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameUtility::FormatFloatToReadableString(c.value), c.text) << "value " << c.value;
    }
}

class MoneyTest : public ::testing::Test {
protected:
    // The registration is static and shared by the tests; clearing it keeps this test's manager
    // from counting as the first in the next one.
    ~MoneyTest() override { MoneyAndUpgradeManager::instance.reset(); }

    engine::Label* label(const char* name) {
        engine::GameObject* o = world.create(name);
        o->add<engine::UiRect>(engine::UiRect::full());
        return o->add<engine::Label>("");
    }

    // The manager with its three labels, started by one frame.
    MoneyAndUpgradeManager* build() {
        // The batch spans all the wiring, because the component is added before its label fields
        // are filled.
        engine::World::BuildBatch batch(world);
        auto* m = world.create("MoneyAndUpgradeManager")->add<MoneyAndUpgradeManager>();
        main = label("playerMoneyTXT");
        win = label("playerMoneyWinPopupTXT");
        lose = label("playerMoneyLosePopupTXT");
        m->playerMoneyTXT = main;
        m->playerMoneyWinPopupTXT = win;
        m->playerMoneyLosePopupTXT = lose;
        return m;
    }

    void expect_labels(const std::string& text) {
        EXPECT_EQ(main->text(), text);
        EXPECT_EQ(win->text(), text);
        EXPECT_EQ(lose->text(), text);
    }

    int32_t balance() { return world.prefs().get_int(MoneyAndUpgradeManager::PLAYER_MONEY); }

    engine::World world;
    engine::Label* main = nullptr;
    engine::Label* win = nullptr;
    engine::Label* lose = nullptr;
};

TEST_F(MoneyTest, FirstLaunchStartsWithAThousandOnAllThreeLabels) {
    MoneyAndUpgradeManager* m = build();
    EXPECT_EQ(MoneyAndUpgradeManager::instance.get(), m);
    EXPECT_EQ(balance(), 1000);
    world.step();
    expect_labels("1.00K");
}

TEST_F(MoneyTest, RelaunchKeepsTheStoredBalanceEvenZero) {
    // A stored zero must count as a saved balance; taking it for a missing one would hand out
    // another 1000.
    world.prefs().set_int("playerMoneyValue", 0);
    build();
    world.step();
    EXPECT_EQ(balance(), 0);
    expect_labels("0");
}

TEST_F(MoneyTest, CreditsAndDebitsAreWrittenAndShown) {
    struct Step {
        bool credit;
        int32_t amount;
        int32_t balance;
        const char* text;
    };
    // Each step starts from the balance the previous one left, so the order matters: 1000 + 234 =
    // 1234, then 1234 - 235 = 999.
    const Step steps[] = {
        {true, 234, 1234, "1.23K"}, {false, 235, 999, "999"},  {true, 0, 999, "999"},
        {false, 0, 999, "999"},     {true, 99000, 99999, "99.9K"}, {false, 99998, 1, "1"},
    };
    MoneyAndUpgradeManager* m = build();
    world.step();
    for (const Step& s : steps) {
        // Old text makes a skipped refresh visible, above all for the zero changes, whose right
        // text is already there.
        main->set_text("stale");
        win->set_text("stale");
        lose->set_text("stale");
        if (s.credit) {
            m->AddMoneyInAccountAndSetUI(s.amount);
        } else {
            m->DeductMoneyInAccountAndSetUI(s.amount);
        }
        EXPECT_EQ(balance(), s.balance) << (s.credit ? "+" : "-") << s.amount;
        expect_labels(s.text);  // a zero change still refreshes
    }
}

TEST_F(MoneyTest, ASumPastTheIntegerRangeStopsAtTheTop) {
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    world.prefs().set_int("playerMoneyValue", top - 10);
    MoneyAndUpgradeManager* m = build();
    world.step();
    // The sum would pass the top by one; it must stop there instead of wrapping to a negative
    // balance.
    m->AddMoneyInAccountAndSetUI(11);
    EXPECT_EQ(balance(), top);
    m->AddMoneyInAccountAndSetUI(top);
    EXPECT_EQ(balance(), top);
    // Taking away the full top leaves exactly 0, so the cut-off credits were not kept anywhere.
    m->DeductMoneyInAccountAndSetUI(top);
    EXPECT_EQ(balance(), 0);
}

TEST_F(MoneyTest, FirstManagerStaysRegistered) {
    MoneyAndUpgradeManager* first = build();
    world.create("Second")->add<MoneyAndUpgradeManager>();
    world.step();
    EXPECT_EQ(MoneyAndUpgradeManager::instance.get(), first);
}

}  // namespace
