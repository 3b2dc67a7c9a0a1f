#pragma once
// The haptics object: forwards vibration requests to the device's haptics
// service. A plain vibration or a failure vibration that follows the last one
// of its kind within 0.3 s is dropped; the other kinds always play. Only
// Sound_Manager calls the triggers, after checking the vibration switch.

#include "engine/component.hpp"
#include "engine/json.hpp"
#include "engine/ref.hpp"

class HapticFeedbackManager : public engine::Component {
public:
    static inline engine::Ref<HapticFeedbackManager> Instance;

    // Game-clock seconds of the last plain / failure vibration performed.
    float VibrateTime = 0.0f;
    float VibrateTime_2 = 0.0f;

    // Shortest gap between two plain (or two failure) vibrations.
    static constexpr float VIBRATE_WINDOW = 0.3f;

    void PlainVibration();
    void SuccessFeedback();
    void FailureFeedback();
    void WarningFeedback();
    void HeavyImpactFeedback();

    void describe_state(engine::Json& out) const override;

protected:
    void awake() override;
    void on_disable() override;
};
