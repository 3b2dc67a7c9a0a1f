#include "platform/web/web_haptics.hpp"

#include <emscripten.h>

namespace platform {

namespace {

// A pattern of on and off milliseconds, up to three pulses (zeros end it).
EM_JS(void, js_vibrate, (int on1, int off1, int on2, int off2, int on3), {
    if (!navigator.vibrate) return;
    var pattern = [on1, off1, on2, off2, on3].filter(function(v, i, all) {
        return all.slice(0, i + 1).every(function(x) { return x > 0; });
    });
    try { navigator.vibrate(pattern); } catch (e) {}
});

}  // namespace

void WebHaptics::perform(engine::HapticKind kind) {
    // The heavy impact strongest and longest, success the lightest tap, as on the desktop.
    switch (kind) {
        case engine::HapticKind::Default: js_vibrate(25, 0, 0, 0, 0); break;
        case engine::HapticKind::Success: js_vibrate(12, 60, 12, 0, 0); break;
        case engine::HapticKind::Warning: js_vibrate(30, 70, 30, 0, 0); break;
        case engine::HapticKind::Failure: js_vibrate(40, 50, 40, 50, 40); break;
        case engine::HapticKind::HeavyImpact: js_vibrate(80, 0, 0, 0, 0); break;
    }
}

}  // namespace platform
