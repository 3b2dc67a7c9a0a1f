/*
 * Keeps a weapon's ownership as an integer in the preferences store and matches the button's lock
 * decorations to it: enabling reads the stored value, while a purchase writes 1, flushes, then
 * hides the decorations.
 */
#include "game/confession/purchase_manager.hpp"

#include "engine/game_object.hpp"
#include "engine/json.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "game/core/scene_contract.hpp"

// The object's name is part of the key, so renaming a button in the scene loses its stored
// purchase.
std::string PurchaseManager::PurchaseKey() const {
    return object().name() + PURCHASED_OR_NOT;
}

void PurchaseManager::on_enable() {
    // Written before the read below, so the first weapon's own button finds itself owned even with
    // an empty store.
    prefs().set_int(std::string(ALWAYS_OWNED_WEAPON) + PURCHASED_OR_NOT, 1);
    SetPurchasedOrNotInUI(prefs().get_int(PurchaseKey()) == 1);
}

void PurchaseManager::SetPurchasedOrNotInUI(bool flag) {
    for (const contract::ChildPath& lock : {contract::kWeaponLockShade, contract::kWeaponLockIcon})
        if (engine::GameObject* decoration = contract::find(&object(), lock)) decoration->set_active(!flag);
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
