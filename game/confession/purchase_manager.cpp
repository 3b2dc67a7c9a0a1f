#include "game/confession/purchase_manager.hpp"

#include "engine/game_object.hpp"
#include "engine/json.hpp"
#include "engine/prefs/prefs_store.hpp"

std::string PurchaseManager::PurchaseKey() const {
    return object().name() + PURCHASED_OR_NOT;
}

void PurchaseManager::on_enable() {
    prefs().set_int(std::string(ALWAYS_OWNED_WEAPON) + PURCHASED_OR_NOT, 1);
    SetPurchasedOrNotInUI(prefs().get_int(PurchaseKey()) == 1);
}

void PurchaseManager::SetPurchasedOrNotInUI(bool flag) {
    for (size_t position : {size_t{1}, size_t{2}})
        if (engine::GameObject* decoration = object().child(position)) decoration->set_active(!flag);
}

void PurchaseManager::purchasedTrue() {
    prefs().set_int(PurchaseKey(), 1);
    prefs().flush();  // paid for: must survive a crash before the next save
    SetPurchasedOrNotInUI(true);
}

bool PurchaseManager::CheckPurchaseOrNot() {
    return prefs().get_int(PurchaseKey()) != 0;
}

void PurchaseManager::describe_state(engine::Json& out) const {
    out["key"] = PurchaseKey();
    out["owned"] = prefs().get_int(PurchaseKey()) != 0;
}
