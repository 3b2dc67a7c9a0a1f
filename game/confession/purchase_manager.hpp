#pragma once
// One weapon button of the confession strip: whether its weapon is owned,
// kept in the store under the button's name followed by "PurchasedOrNot".

#include <string>

#include "engine/component.hpp"
#include "engine/json.hpp"

class PurchaseManager : public engine::Component {
public:
    static constexpr const char* PURCHASED_OR_NOT = "PurchasedOrNot";
    // The first weapon (the fists) is always owned.
    static constexpr const char* ALWAYS_OWNED_WEAPON = "Image_ConfessWeapon_1";

    // true hides the not-owned decorations (children 1 and 2), false shows them.
    void SetPurchasedOrNotInUI(bool flag);
    void purchasedTrue();
    bool CheckPurchaseOrNot();

    // This button's ownership key.
    std::string PurchaseKey() const;

    void describe_state(engine::Json& out) const override;

protected:
    void on_enable() override;
};
