#pragma once
// Vibration on a desktop: rumble on the first game controller plugged in, and a short screen
// shake, per haptic kind. The game's vibration switch decides whether perform() is called at
// all; this performs what it is asked. Main thread only.
//
// The shake is a pure function of the time since the last perform(), advanced by update(dt),
// so it looks the same at any frame rate. A new vibration replaces the one still shaking.
// Destroy it before SDL_Quit.

#include <cstdint>
#include <string>

#include "engine/services/haptics.hpp"

struct _SDL_GameController;

namespace platform {

class DesktopHaptics final : public engine::HapticsService {
public:
    struct Pattern {
        std::uint16_t low_rumble;   // strength of the heavy (low frequency) motor, of 65535
        std::uint16_t high_rumble;  // strength of the light (high frequency) motor
        std::uint32_t rumble_ms;
        float shake_pixels;  // largest offset of the picture, window pixels
        double shake_seconds;
    };
    // What each kind feels and looks like: the heavy impact strongest and longest, success the
    // lightest tap.
    static Pattern pattern(engine::HapticKind kind);

    DesktopHaptics() = default;
    ~DesktopHaptics() override;
    DesktopHaptics(const DesktopHaptics&) = delete;
    DesktopHaptics& operator=(const DesktopHaptics&) = delete;

    // Starts SDL's controller support and opens a controller if one is plugged in.
    void prepare() override;
    // Stops any rumble and lets the controller go; the shake in progress ends too.
    void release() override;
    // Rumbles the controller (looking for one first if none is open) and starts the shake.
    void perform(engine::HapticKind kind) override;

    // Advances the shake by `dt` seconds (negative or NaN: no change).
    void update(double dt);
    // The picture's offset now, window pixels; 0 when not shaking.
    float shake_x() const;
    float shake_y() const;
    bool shaking() const;

    bool controller_open() const { return controller_ != nullptr; }
    // Why no controller can be used, in plain words; empty when SDL's controller support runs.
    const std::string& controller_error() const { return controller_error_; }

private:
    bool start_controllers();
    void open_controller();
    void close_controller();

    _SDL_GameController* controller_ = nullptr;
    bool sdl_started_ = false;
    std::string controller_error_;

    bool shaking_ = false;
    double shake_time_ = 0;  // seconds since the shake started
    float shake_pixels_ = 0;
    double shake_seconds_ = 0;
};

}  // namespace platform
