/*
 * Drives the double-up row and the coin effect of the level-end screen through simulated time and
 * checks the reward and the stored balance. RewardPanel builds a small world with the managers,
 * the row, its labels and the coins; a test sets the base reward on the UI manager, switches an
 * object on or presses collect, and advances the clock. The row writes the multiplied reward into
 * a label, a press takes that number back into the manager's reward, and the collect adds it to
 * the balance in the preferences. The reward has to be set before the panel is activated.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/prefs/memory_prefs.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/ui/ui.hpp"
#include "engine/world.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/economy/money_and_upgrade_manager.hpp"
#include "game/economy/reward_effects.hpp"

using engine::GameObject;

namespace {

// Key of the stored balance. It reads 1000 when nothing has been collected, so the expectations
// start from there.
constexpr const char* kMoney = "playerMoneyValue";

// An open end panel: the double-up row of seven images, its button and labels,
// and the coin object the collect button shows.
struct RewardPanel {
    // Declared before the world, which holds pointers to both: members are built in this order and
    // destroyed in reverse, so these two outlive it.
    engine::MemoryPrefs prefs;
    engine::DebugLog log;
    engine::World world{[this] {
        engine::Services s;
        s.prefs = &prefs;
        s.log = &log;
        return s;
    }()};
    ZEV_UIManager* ui = nullptr;
    GameObject* panel = nullptr;
    GameObject* button = nullptr;
    DoubleUpRewardManager* doubler = nullptr;
    GameObject* coins = nullptr;
    MoneyRewardEffect* effect = nullptr;

    // Ten coins match the tenth of the reward that one coin credits; 0 builds the effect without
    // images.
    explicit RewardPanel(int coin_count = 10) {
        {
            // The batch sits in a block of its own so that it ends before the first step below.
            engine::World::BuildBatch batch(world);
            GameObject* managers = world.create("Managers");
            ui = managers->add<ZEV_UIManager>();
            managers->add<MoneyAndUpgradeManager>();

            GameObject* canvas = world.create("Canvas");
            canvas->add<engine::Canvas>();
            panel = world.create("levelComplete", canvas);
            doubler = panel->add<DoubleUpRewardManager>();
            for (int i = 0; i < 7; ++i) {
                GameObject* image = world.create("Multiplier_" + std::to_string(i + 1), panel);
                image->add<engine::UiRect>(engine::UiRect::at(0, 0, 10, 10));
                // The order of this list is the order of the row, and unlit() returns an index
                // into it.
                doubler->rewardAnimImgs.emplace_back(image->add<engine::Image>());
            }
            button = world.create("DoubleUp_BTN", panel);
            button->add<engine::UiRect>(engine::UiRect::at(0, 0, 100, 50));
            // Starts off, so that a test can see the opening of the panel turn it on.
            button->add<engine::Button>()->interactable = false;
            GameObject* offered = world.create("doubleUpReward", button);
            doubler->doubleUpReward = offered->add<engine::Label>("");
            doubler->playersAdReward = world.create("playersAdReward", panel)->add<engine::Label>("");
            panel->set_active(false);

            coins = world.create("moneyCollectAnimObject", canvas);
            effect = coins->add<MoneyRewardEffect>();
            for (int i = 0; i < coin_count; ++i) {
                GameObject* coin = world.create("Coin_" + std::to_string(i), coins);
                coin->set_active(false);
                effect->Anim_IMG_obj.emplace_back(coin);
            }
            coins->set_active(false);
            ui->moneyCollectAnimObject = coins;
        }
        world.step();  // the level start draws a base reward; the tests set their own
    }

    // Opens the panel with this reward and waits until halfway into the first 0.3 s step.
    void open(int32_t reward) {
        ui->playersRewardAfterLevelCompleteOrFail = reward;
        panel->set_active(true);
        // The half step keeps later waits of 0.3 s in the middle of a step, so a frame of rounding
        // does not change which image is read.
        world.step_seconds(0.15);
    }
    std::string offered() const { return doubler->doubleUpReward->text(); }
    // The one image of the row that is off, or -1 when all are on (or several are off).
    int unlit() const {
        int off = -1;
        for (size_t i = 0; i < doubler->rewardAnimImgs.size(); ++i) {
            if (doubler->rewardAnimImgs[i]->enabled()) continue;
            if (off != -1) return -1;
            off = static_cast<int>(i);
        }
        return off;
    }
};

TEST(DoubleUpReward, OneCycleOffersTheFactorsOfTheLitPosition) {
    RewardPanel p;
    p.open(300);
    EXPECT_EQ(p.doubler->playersAdReward->text(), "300");
    EXPECT_TRUE(p.button->get<engine::Button>()->interactable);

    struct Step {
        int unlit;
        int factor;
    };
    // Forward over images 0..6, backward over 6..0; at image 0 the counter is 0 and the
    // label keeps its factor; then the next cycle starts at image 0 again.
    const Step steps[] = {{0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 4}, {5, 3}, {6, 2}, {6, 3},
                          {5, 4}, {4, 5}, {3, 4}, {2, 3}, {1, 2}, {0, 2}, {0, 2}, {1, 3}};
    // A cycle is 14 steps, or 4.2 s. The factor depends on the direction as well as on the image:
    // image 3 gives 5 on the way forward (step 4, label 1500) and 4 on the way back (step 11,
    // label 1200).
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        p.world.step_seconds(0.3);
        EXPECT_EQ(p.unlit(), steps[i].unlit);
        EXPECT_EQ(p.offered(), std::to_string(300 * steps[i].factor));
    }
    EXPECT_EQ(p.ui->playersRewardAfterLevelCompleteOrFail, 300) << "not pressed: the reward is left as it was";
}

TEST(DoubleUpReward, PressingAtFiveTimesMakesTheCollectedRewardFiveTimes) {
    RewardPanel p;
    p.open(1245);
    // 0.15 + 0.9 = 1.05 s is past three steps, so the label shows 1245 * 4 = 4980; the next 0.3 s
    // bring the fourth step and 1245 * 5 = 6225.
    p.world.step_seconds(0.9);
    ASSERT_EQ(p.offered(), "4980");
    p.world.step_seconds(0.3);
    ASSERT_EQ(p.offered(), "6225");
    p.doubler->GetDoubleReward();
    EXPECT_EQ(p.ui->playersRewardAfterLevelCompleteOrFail, 6225);
    EXPECT_EQ(p.doubler->playersAdReward->text(), "6225");

    p.world.step_seconds(6.0);
    EXPECT_EQ(p.offered(), "6225") << "the row stopped";
    // A running row would have made 20 more steps and stood at step 24, the tenth of the second
    // cycle: image 4, again with factor 5. The label would read 6225 there too, so it is the index
    // 3 that shows the row stopped.
    EXPECT_EQ(p.unlit(), 3);
    p.doubler->GetDoubleReward();
    EXPECT_EQ(p.ui->playersRewardAfterLevelCompleteOrFail, 6225) << "a second press changes nothing";

    p.ui->NextAndRestartBtnClick(true);
    EXPECT_EQ(p.prefs.get_int(kMoney), 1000 + 6225);
}

TEST(DoubleUpReward, ALabelThatIsNotANumberLeavesTheReward) {
    // "12a" starts with digits and 99999999999 is a number beyond int32_t; both have to be refused
    // just like the empty label.
    for (const char* text : {"", "x2", "12a", "  ", "99999999999"}) {
        SCOPED_TRACE(std::string("label '") + text + "'");
        RewardPanel p;
        p.doubler->doubleUpReward->set_text(text);
        p.ui->playersRewardAfterLevelCompleteOrFail = 400;
        p.panel->set_active(true);
        p.doubler->GetDoubleReward();  // before the first step the label holds the scene's text
        EXPECT_EQ(p.ui->playersRewardAfterLevelCompleteOrFail, 400);
        // A refused press must not use up the real one, so callOnce stays down.
        EXPECT_FALSE(p.doubler->callOnce);
        // 0.45 s lies halfway between the first and the second step, hence 400 * 2.
        p.world.step_seconds(0.45);
        EXPECT_EQ(p.offered(), "800") << "the row goes on";
    }
}

TEST(DoubleUpReward, TheMultipleStopsAtTheTopOfTheRange) {
    RewardPanel p;
    // 2147483647 / 2 is 1073741823. Doubled it gives 2147483646, one below the maximum; tripled it
    // gives 3221225469, which int32_t cannot hold.
    p.open(std::numeric_limits<int32_t>::max() / 2);
    p.world.step_seconds(0.3);
    ASSERT_EQ(p.offered(), std::to_string(std::numeric_limits<int32_t>::max() - 1)) << "x2 still fits";
    p.world.step_seconds(0.3);  // x3 would pass the range
    EXPECT_EQ(p.offered(), std::to_string(std::numeric_limits<int32_t>::max()));
    // The capped label must still be readable as a number, or the press would leave the reward
    // alone.
    p.doubler->GetDoubleReward();
    EXPECT_EQ(p.ui->playersRewardAfterLevelCompleteOrFail, std::numeric_limits<int32_t>::max());
}

TEST(MoneyRewardEffect, EachCoinCreditsATenthOfTheRewardOnTopOfTheCollect) {
    struct Case {
        int32_t reward;
        int32_t per_coin;
    };
    // The division drops the remainder: 1245 gives 124 per coin, ten coins credit 1240, and the
    // balance ends at 1000 + 1245 + 1240 = 3485. A reward of 9 credits 0 per coin, yet the coins
    // still appear.
    for (const Case c : {Case{1245, 124}, Case{9, 0}, Case{0, 0}}) {
        SCOPED_TRACE("reward " + std::to_string(c.reward));
        RewardPanel p;
        p.ui->playersRewardAfterLevelCompleteOrFail = c.reward;
        p.ui->NextAndRestartBtnClick(false);
        ASSERT_TRUE(p.coins->active_self());
        EXPECT_EQ(p.prefs.get_int(kMoney), 1000 + c.reward) << "the collect pays the whole reward";
        p.world.step_seconds(0.05);
        EXPECT_TRUE(p.coins->child(0)->active_self());
        EXPECT_FALSE(p.coins->child(1)->active_self()) << "one coin every 0.1 s";
        EXPECT_EQ(p.prefs.get_int(kMoney), 1000 + c.reward) << "a coin pays when its 0.1 s is over";
        p.world.step_seconds(0.05);
        EXPECT_EQ(p.prefs.get_int(kMoney), 1000 + c.reward + c.per_coin);
        // Brings the time to 1.0 s, when the tenth coin has had its 0.1 s.
        p.world.step_seconds(0.9);
        for (size_t i = 0; i < p.coins->child_count(); ++i) EXPECT_TRUE(p.coins->child(i)->active_self());
        EXPECT_EQ(p.prefs.get_int(kMoney), 1000 + c.reward + 10 * c.per_coin);
        // 1.0 + 2.4 = 3.4 s, just short of the 3.5 s at which the object hides.
        p.world.step_seconds(2.4);
        EXPECT_TRUE(p.coins->active_self()) << "it lingers 2.5 s after the last coin";
        p.world.step_seconds(0.1);
        EXPECT_FALSE(p.coins->active_self());
        EXPECT_EQ(p.prefs.get_int(kMoney), 1000 + c.reward + 10 * c.per_coin);
    }
}

TEST(MoneyRewardEffect, WithNoCoinImagesItHidesItselfAfterTwoAndAHalfSeconds) {
    RewardPanel p(0);
    p.ui->playersRewardAfterLevelCompleteOrFail = 500;
    // Switched on directly instead of through the collect button, so the 500 is not paid; with no
    // coins to credit a share, the balance stays at 1000.
    p.coins->set_active(true);
    p.world.step_seconds(2.4);
    EXPECT_TRUE(p.coins->active_self());
    p.world.step_seconds(0.2);
    EXPECT_FALSE(p.coins->active_self());
    EXPECT_EQ(p.prefs.get_int(kMoney), 1000);
}

}  // namespace
