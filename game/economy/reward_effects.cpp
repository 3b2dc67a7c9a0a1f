#include "game/economy/reward_effects.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <string>

#include "engine/ui/ui.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/economy/money_and_upgrade_manager.hpp"

namespace {

// A multiple past the 32-bit range would wrap to a negative reward; it stops at the edge instead.
int32_t SaturatingProduct(int32_t a, int32_t b) {
    const int64_t product = static_cast<int64_t>(a) * b;
    return static_cast<int32_t>(std::clamp<int64_t>(product, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A whole number with an optional sign and surrounding blanks; false for anything else
// or for a value out of the 32-bit range.
bool ParseWholeNumber(const std::string& text, int32_t& out) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    if (begin < end && text[begin] == '+') ++begin;
    if (begin == end) return false;
    int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, value);
    if (ec != std::errc() || ptr != text.data() + end) return false;
    out = value;
    return true;
}

int32_t CurrentReward() {
    ZEV_UIManager* ui = ZEV_UIManager::instance.get();
    return ui ? ui->playersRewardAfterLevelCompleteOrFail : 0;
}

}  // namespace

// --- DoubleUpRewardManager ---

void DoubleUpRewardManager::on_enable() {
    callOnce = false;
    if (doubleUpReward) {
        engine::GameObject* holder = doubleUpReward->object().parent();
        if (auto* button = holder ? holder->get<engine::Button>() : nullptr) button->interactable = true;
    }
    if (playersAdReward && ZEV_UIManager::instance) playersAdReward->set_text(std::to_string(CurrentReward()));
    start_routine(RewardDoubleAnimation());
}

engine::Routine DoubleUpRewardManager::RewardDoubleAnimation() {
    const size_t count = rewardAnimImgs.size();
    // An empty row has nothing to light, and restarting without a wait would never end.
    if (count == 0) co_return;
    for (size_t i = 0; i < count; ++i) {
        ++imgCounter;
        co_await engine::Wait(0.3);
        if (callOnce) break;
        ShowAllImagesExcept(i);
        SetDoubleRewardValue(imgCounter);
    }
    // Once taken, the backward pass makes one more wait and changes nothing.
    for (size_t i = count; i-- > 0;) {
        --imgCounter;
        co_await engine::Wait(0.3);
        if (callOnce) break;
        ShowAllImagesExcept(i);
        SetDoubleRewardValue(imgCounter);
    }
    imgCounter = 0;
    if (!callOnce) start_routine(RewardDoubleAnimation());
}

void DoubleUpRewardManager::ShowAllImagesExcept(size_t index) {
    for (auto& image : rewardAnimImgs)
        if (image) image->set_enabled(true);
    if (index < rewardAnimImgs.size() && rewardAnimImgs[index]) rewardAnimImgs[index]->set_enabled(false);
}

int32_t DoubleUpRewardManager::FactorForCounter(int32_t _index) {
    switch (_index) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return 4;
    case 6: return 3;
    case 7: return 2;
    default: return 0;
    }
}

void DoubleUpRewardManager::SetDoubleRewardValue(int32_t _index) {
    const int32_t factor = FactorForCounter(_index);
    if (factor == 0 || !doubleUpReward || !ZEV_UIManager::instance) return;
    doubleUpReward->set_text(std::to_string(SaturatingProduct(CurrentReward(), factor)));
}

void DoubleUpRewardManager::GetDoubleReward() {
    if (Sound_Manager::instance) Sound_Manager::instance->BT_CLICK_Sound();
    int32_t amount = 0;
    if (!doubleUpReward || !ParseWholeNumber(doubleUpReward->text(), amount)) return;
    if (playersAdReward) playersAdReward->set_text(std::to_string(amount));
    callOnce = true;
    // The collect button credits this amount.
    if (ZEV_UIManager* ui = ZEV_UIManager::instance.get()) ui->playersRewardAfterLevelCompleteOrFail = amount;
}

void DoubleUpRewardManager::describe_state(engine::Json& out) const {
    out["callOnce"] = callOnce;
    out["imgCounter"] = imgCounter;
    out["doubleUpReward"] = doubleUpReward ? doubleUpReward->text() : std::string();
}

// --- MoneyRewardEffect ---

void MoneyRewardEffect::awake() {
    if (!instance) instance = this;
}

void MoneyRewardEffect::on_enable() {
    if (ZEV_UIManager::instance) start_routine(IncreaseMoneyReward(CurrentReward()));
}

engine::Routine MoneyRewardEffect::IncreaseMoneyReward(int32_t val) {
    // The collect button has paid the whole reward already; the coins fly into the
    // balance on top of it, a tenth of the reward each.
    shownReward_ = val;
    const int32_t count = static_cast<int32_t>(Anim_IMG_obj.size());
    for (int32_t step = 0; step < count; ++step) {
        if (counterVal >= count) counterVal = 0;
        if (auto& coin = Anim_IMG_obj[static_cast<size_t>(counterVal)]) coin->set_active(true);
        ++counterVal;
        co_await engine::Wait(0.1);
        if (Sound_Manager::instance) Sound_Manager::instance->BT_Money_Sound();
        if (MoneyAndUpgradeManager::instance) MoneyAndUpgradeManager::instance->AddMoneyInAccountAndSetUI(val / 10);
    }
    co_await engine::Wait(2.5);
    object().set_active(false);
}

void MoneyRewardEffect::describe_state(engine::Json& out) const {
    out["counterVal"] = counterVal;
    out["reward"] = shownReward_;
}
