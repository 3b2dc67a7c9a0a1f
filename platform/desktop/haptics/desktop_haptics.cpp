#include "platform/desktop/haptics/desktop_haptics.hpp"

#include <SDL.h>

#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr std::uint16_t motor(double strength) {
    return static_cast<std::uint16_t>(strength * 65535.0 + 0.5);
}

// Two unrelated frequencies so the picture wobbles rather than slides along a line.
constexpr double kShakeHzX = 23.0;
constexpr double kShakeHzY = 17.0;
constexpr double kShakeRatioY = 0.6;

std::string sdl_error() {
    const char* e = SDL_GetError();
    return e && *e ? e : "no reason given";
}

}  // namespace

DesktopHaptics::Pattern DesktopHaptics::pattern(engine::HapticKind kind) {
    switch (kind) {
        case engine::HapticKind::Success:  // a tap that found something: a light tick
            return {motor(0.15), motor(0.55), 70, 3.0f, 0.10};
        case engine::HapticKind::Failure:  // a tap that found nothing: short and buzzy
            return {motor(0.35), motor(0.60), 160, 5.0f, 0.15};
        case engine::HapticKind::Warning:  // the detector caught a lie
            return {motor(0.55), motor(0.35), 250, 9.0f, 0.25};
        case engine::HapticKind::HeavyImpact:  // a punch or a shock
            return {motor(1.00), motor(0.80), 280, 14.0f, 0.30};
        case engine::HapticKind::Default:
            break;
    }
    return {motor(0.45), motor(0.45), 200, 6.0f, 0.18};
}

DesktopHaptics::~DesktopHaptics() {
    release();
}

bool DesktopHaptics::start_controllers() {
    if (sdl_started_) return true;
    if (!controller_error_.empty()) return false;  // tried once; it will not start now
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        controller_error_ = "game controller support could not start (" + sdl_error() + ")";
        return false;
    }
    sdl_started_ = true;
    return true;
}

void DesktopHaptics::open_controller() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        controller_ = SDL_GameControllerOpen(i);
        if (controller_) return;
    }
}

void DesktopHaptics::close_controller() {
    if (!controller_) return;
    // SDL_Quit frees every open controller itself; ours is then gone already.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        SDL_GameControllerRumble(controller_, 0, 0, 0);
        SDL_GameControllerClose(controller_);
    }
    controller_ = nullptr;
}

void DesktopHaptics::prepare() {
    if (start_controllers() && !controller_) open_controller();
}

void DesktopHaptics::release() {
    close_controller();
    if (sdl_started_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    sdl_started_ = false;
    shaking_ = false;
}

void DesktopHaptics::perform(engine::HapticKind kind) {
    const Pattern p = pattern(kind);
    shaking_ = p.shake_seconds > 0 && p.shake_pixels > 0;
    shake_time_ = 0;
    shake_pixels_ = p.shake_pixels;
    shake_seconds_ = p.shake_seconds;

    // A controller may have been unplugged or plugged in since the last vibration.
    if (controller_ && !SDL_GameControllerGetAttached(controller_)) close_controller();
    if (!controller_ && start_controllers()) open_controller();
    // A controller without motors refuses; the shake alone is the feedback then.
    if (controller_) SDL_GameControllerRumble(controller_, p.low_rumble, p.high_rumble, p.rumble_ms);
}

void DesktopHaptics::update(double dt) {
    if (!shaking_ || !(dt > 0)) return;
    shake_time_ += dt;
    if (shake_time_ >= shake_seconds_) shaking_ = false;
}

bool DesktopHaptics::shaking() const {
    return shaking_;
}

// The offset falls off as the square of the time left, so it stops without a jump.
float DesktopHaptics::shake_x() const {
    if (!shaking_) return 0.0f;
    const double left = 1.0 - shake_time_ / shake_seconds_;
    return static_cast<float>(static_cast<double>(shake_pixels_) * left * left *
                              std::cos(2.0 * std::numbers::pi * kShakeHzX * shake_time_));
}

float DesktopHaptics::shake_y() const {
    if (!shaking_) return 0.0f;
    const double left = 1.0 - shake_time_ / shake_seconds_;
    return static_cast<float>(static_cast<double>(shake_pixels_) * kShakeRatioY * left * left *
                              std::sin(2.0 * std::numbers::pi * kShakeHzY * shake_time_));
}

}  // namespace platform
