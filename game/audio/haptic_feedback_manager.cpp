#include "game/audio/haptic_feedback_manager.hpp"

#include "engine/services/haptics.hpp"
#include "engine/world.hpp"

void HapticFeedbackManager::awake() {
    if (!Instance) Instance = this;
    // Every haptics object readies the device, registered or not.
    world().haptics().prepare();
}

void HapticFeedbackManager::on_disable() {
    world().haptics().release();
}

void HapticFeedbackManager::PlainVibration() {
    // The stamp starts at 0, so a request in the first 0.3 s of the run is dropped too.
    const float now = static_cast<float>(time());
    if (now < VibrateTime + VIBRATE_WINDOW) return;
    VibrateTime = now;
    world().haptics().perform(engine::HapticKind::Default);
}

void HapticFeedbackManager::FailureFeedback() {
    const float now = static_cast<float>(time());
    if (now < VibrateTime_2 + VIBRATE_WINDOW) return;
    VibrateTime_2 = now;
    world().haptics().perform(engine::HapticKind::Failure);
}

void HapticFeedbackManager::SuccessFeedback() {
    world().haptics().perform(engine::HapticKind::Success);
}

void HapticFeedbackManager::WarningFeedback() {
    world().haptics().perform(engine::HapticKind::Warning);
}

void HapticFeedbackManager::HeavyImpactFeedback() {
    world().haptics().perform(engine::HapticKind::HeavyImpact);
}

void HapticFeedbackManager::describe_state(engine::Json& out) const {
    out["VibrateTime"] = VibrateTime;
    out["VibrateTime_2"] = VibrateTime_2;
}
