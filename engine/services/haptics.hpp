#pragma once
// Vibration feedback. The platform implements it (controller rumble and screen shake on a
// desktop); RecordingHaptics is the test and headless fake. Main thread only.

#include <vector>

#include "engine/bounded_history.hpp"

namespace engine {

enum class HapticKind { Default, Success, Warning, Failure, HeavyImpact };

// "default", "success", "warning", "failure", "heavy_impact".
const char* haptic_kind_name(HapticKind kind);

class HapticsService {
public:
    virtual ~HapticsService() = default;

    // Readies the device so the first perform() is not late.
    virtual void prepare() = 0;
    // Lets the device go idle until the next prepare().
    virtual void release() = 0;
    // Plays one feedback pattern now (prepared or not).
    virtual void perform(HapticKind kind) = 0;
};

class RecordingHaptics : public HapticsService {
public:
    void prepare() override { ++prepare_calls_; prepared_ = true; }
    void release() override { ++release_calls_; prepared_ = false; }
    void perform(HapticKind kind) override { performed_.push(kind); }

    // The latest patterns performed, oldest first.
    std::vector<HapticKind> performed() const { return performed_.entries(); }
    int prepare_calls() const { return prepare_calls_; }
    int release_calls() const { return release_calls_; }
    bool prepared() const { return prepared_; }

private:
    BoundedHistory<HapticKind> performed_;
    int prepare_calls_ = 0;
    int release_calls_ = 0;
    bool prepared_ = false;
};

}  // namespace engine
