#pragma once
// The confession's tapping game on the confession panel: every accepted tap
// fills the bar by 15 to 19, swings the selected weapon and lands a hit on the
// person in focus; the tap that fills the bar to 100 starts the true answer.

#include <string>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/json.hpp"
#include "engine/routine.hpp"
#include "engine/ui/slider.hpp"

class Tap_Slider_Logic : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    static constexpr float kBarFull = 100.0f;

    // --- scene bindings, in declaration order ---
    engine::Ref<engine::Slider> Clicker;  // range 0..100
    ObjectRef TapIMG;
    ObjectRef leftHand;   // default clip "Left_Punch"
    ObjectRef rightHand;  // default clip "Right_Punch"
    ObjectRef weaponHit;  // default clip "Weapon Hit"
    ObjectRef ShockHit;   // default clip "ShockHand"
    ObjectRef HammerHit;  // default clip "Weapon Hit"

    // The tap control's handler.
    void Clicking();
    void ClickingThroughSelectedWeapon();
    engine::Routine StartPunching();
    void PunchingThroughSelectedWeapon(const std::string& animName, bool electric);
    engine::Routine FalseShock();
    engine::Routine DisableTapImage();
    // True when no fist, hand-held weapon or shock strike is playing (the hammer is not looked at).
    bool IsAnyAnimationIsRunningOrNot();

    void describe_state(engine::Json& out) const override;

protected:
    void on_enable() override;
    void on_disable() override;
};
