#pragma once
// Vibration through the browser (navigator.vibrate, where the phone and browser have it;
// elsewhere nothing happens). The game's vibration switch decides whether perform() is
// called at all.

#include "engine/services/haptics.hpp"

namespace platform {

class WebHaptics final : public engine::HapticsService {
public:
    void prepare() override {}
    void release() override {}
    void perform(engine::HapticKind kind) override;
};

}  // namespace platform
