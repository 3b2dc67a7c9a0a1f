#pragma once
// The player's money: one whole-number balance in the store under
// "playerMoneyValue", shown abbreviated on three labels.

#include <cstdint>

#include "engine/component.hpp"
#include "engine/json.hpp"
#include "engine/ui/graphic.hpp"

class MoneyAndUpgradeManager : public engine::Component {
public:
    static inline engine::Ref<MoneyAndUpgradeManager> instance;
    static constexpr const char* PLAYER_MONEY = "playerMoneyValue";

    engine::Ref<engine::Label> playerMoneyTXT;
    engine::Ref<engine::Label> playerMoneyWinPopupTXT;
    engine::Ref<engine::Label> playerMoneyLosePopupTXT;

    void AddMoneyInAccountAndSetUI(int32_t val);
    void DeductMoneyInAccountAndSetUI(int32_t val);
    void SetPriceValueInUI();

    void describe_state(nlohmann::ordered_json& out) const override;

protected:
    void awake() override;
    void start() override;
};
