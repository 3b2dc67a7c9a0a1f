#include "game/economy/money_and_upgrade_manager.hpp"

#include <algorithm>
#include <limits>

#include "engine/json.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "game/economy/game_utility.hpp"

namespace {

// A sum past the 32-bit range would wrap to a negative balance; it stops at the edge instead.
int32_t Saturate(int64_t sum) {
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(sum, low, high));
}

void ShowBalance(engine::PrefsStore& prefs, const engine::Ref<engine::Label>& label) {
    if (!label) return;
    const float balance = static_cast<float>(prefs.get_int(MoneyAndUpgradeManager::PLAYER_MONEY));
    label->set_text(GameUtility::FormatFloatToReadableString(balance));
}

}  // namespace

void MoneyAndUpgradeManager::awake() {
    if (!instance) instance = this;
    // The only place the starting balance is set.
    if (!prefs().has_key(PLAYER_MONEY)) prefs().set_int(PLAYER_MONEY, 1000);
    // The frame that loads a level is drawn before its start: the balance shows already.
    SetPriceValueInUI();
}

void MoneyAndUpgradeManager::start() {
    SetPriceValueInUI();
}

void MoneyAndUpgradeManager::AddMoneyInAccountAndSetUI(int32_t val) {
    const int64_t balance = prefs().get_int(PLAYER_MONEY);
    prefs().set_int(PLAYER_MONEY, Saturate(balance + val));
    SetPriceValueInUI();
}

void MoneyAndUpgradeManager::DeductMoneyInAccountAndSetUI(int32_t val) {
    const int64_t balance = prefs().get_int(PLAYER_MONEY);
    prefs().set_int(PLAYER_MONEY, Saturate(balance - val));
    SetPriceValueInUI();
}

void MoneyAndUpgradeManager::SetPriceValueInUI() {
    ShowBalance(prefs(), playerMoneyTXT);
    ShowBalance(prefs(), playerMoneyWinPopupTXT);
    ShowBalance(prefs(), playerMoneyLosePopupTXT);
}

void MoneyAndUpgradeManager::describe_state(nlohmann::ordered_json& out) const {
    out["balance"] = prefs().get_int(PLAYER_MONEY);
}
