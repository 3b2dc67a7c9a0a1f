#pragma once
// The two effects around the level reward: the double-up row on the win and
// lose panels, and the coins shown when the reward is collected.

#include <cstdint>
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/json.hpp"
#include "engine/routine.hpp"
#include "engine/ui/graphic.hpp"

// Lights the row one image after the other, forwards and back, and offers the
// reward times the factor of the lit position until the player takes it.
class DoubleUpRewardManager : public engine::Component {
public:
    std::vector<engine::Ref<engine::Image>> rewardAnimImgs;
    // The label on the double-up button; its parent object carries the button.
    engine::Ref<engine::Label> doubleUpReward;
    engine::Ref<engine::Label> playersAdReward;
    bool callOnce = false;
    int32_t imgCounter = 0;

    engine::Routine RewardDoubleAnimation();
    void SetDoubleRewardValue(int32_t _index);
    void GetDoubleReward();

    // The factor for a step counter, 0 where the label is left unchanged.
    static int32_t FactorForCounter(int32_t _index);

    void describe_state(engine::Json& out) const override;

protected:
    void on_enable() override;

private:
    void ShowAllImagesExcept(size_t index);
};

// Shows the coin images one by one with the money sound, then hides itself.
// The collect button has already credited the whole reward: the coins only show it.
class MoneyRewardEffect : public engine::Component {
public:
    static inline engine::Ref<MoneyRewardEffect> instance;

    std::vector<engine::Ref<engine::GameObject>> Anim_IMG_obj;
    int32_t counterVal = 0;

    engine::Routine IncreaseMoneyReward(int32_t val);

    void describe_state(engine::Json& out) const override;

protected:
    void awake() override;
    void on_enable() override;

private:
    int32_t shownReward_ = 0;  // the reward the running count-up stands for
};
