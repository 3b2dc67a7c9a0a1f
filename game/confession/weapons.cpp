// Picking the confession's weapon from the strip; a weapon not yet owned is
// bought on its first press when the balance strictly exceeds its price.

#include <charconv>
#include <optional>
#include <string>

#include "engine/prefs/prefs_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/audio/sound_manager.hpp"
#include "game/confession/purchase_manager.hpp"
#include "game/confession/tap_slider_logic.hpp"
#include "game/core/scene_contract.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "game/economy/money_and_upgrade_manager.hpp"

namespace {

// The price on the button's "TMP_Price" label: plain digits only, else none.
std::optional<int32_t> price_of(engine::GameObject& button) {
    engine::GameObject* holder = button.find_child("TMP_Price");
    engine::Label* label = holder ? holder->get<engine::Label>() : nullptr;
    if (!label) return std::nullopt;
    const std::string text = label->text();
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    int32_t price = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), price);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return price;
}

void show_selected(ZEV_UIManager& ui, ZEV_GameManager* game, int _index) {
    const auto index = static_cast<size_t>(_index);
    if (game && game->confessWeaponParentObj) {
        engine::GameObject* weapons = game->confessWeaponParentObj.get();
        for (size_t i = 0; i < weapons->child_count(); ++i) weapons->child(i)->set_active(false);
        if (engine::GameObject* chosen = weapons->child(index)) chosen->set_active(true);
    }
    if (engine::GameObject* strip = ui.makeItConfessWeaponContent.get()) {
        for (size_t i = 0; i < strip->child_count(); ++i)
            if (engine::GameObject* marker = contract::find(strip->child(i), contract::kWeaponSelectedMark))
                marker->set_active(false);
        if (engine::GameObject* marker = contract::find(strip->child(index), contract::kWeaponSelectedMark))
            marker->set_active(true);
    }
}

}  // namespace

void ZEV_UIManager::SelectWeaponForConfessPeople(int _index) {
    if (Sound_Manager::instance) Sound_Manager::instance->BT_CLICK_Sound();

    // No weapon change in the middle of a strike (the hammer's swing is let through).
    if (confessPeoplePanel)
        if (auto* taps = confessPeoplePanel->get<Tap_Slider_Logic>();
            taps && !taps->IsAnyAnimationIsRunningOrNot())
            return;

    if (_index < 0 || !makeItConfessWeaponContent) return;
    engine::GameObject* button = makeItConfessWeaponContent->child(static_cast<size_t>(_index));
    PurchaseManager* purchase = button ? button->get<PurchaseManager>() : nullptr;
    if (!purchase) return;

    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    if (purchase->CheckPurchaseOrNot()) {
        show_selected(*this, game, _index);
        selectedWeapon = _index;
        return;
    }

    const std::optional<int32_t> price = price_of(*button);
    if (!price) return;
    // A balance equal to the price is not enough.
    if (*price >= prefs().get_int(MoneyAndUpgradeManager::PLAYER_MONEY)) {
        if (notEnoughMoney) notEnoughMoney->set_active(true);
        return;
    }
    selectedWeapon = _index;
    show_selected(*this, game, _index);
    // Owned and paid for in one save: a kill in between must not hand the weapon out free.
    const engine::PrefsGroup together(prefs());
    purchase->purchasedTrue();
    if (MoneyAndUpgradeManager::instance)
        MoneyAndUpgradeManager::instance->DeductMoneyInAccountAndSetUI(*price);
}
