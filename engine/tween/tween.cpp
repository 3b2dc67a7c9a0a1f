#include "engine/tween/tween.hpp"

#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace engine {

Tween::Tween(TweenSettings settings, std::function<void()> on_complete_fn)
    : on_complete(std::move(on_complete_fn)), track_(std::move(settings)) {}

Tween::Tween(const Tween& other)
    : Component(other), on_complete(other.on_complete), track_(other.track_.settings) {}

void Tween::on_enable() {
    if (parked_) {
        parked_ = false;
        track_.set_clock(world().last_animation_turn(*this));
        resume_animating();
    }
    if (enabled_once_) return;
    enabled_once_ = true;
    if (!track_.settings.autoplay) return;
    autoplay_pending_ = true;
    autoplay_time_ = time();
    resume_animating();
}

void Tween::settle() {
    if (!autoplay_pending_) return;
    autoplay_pending_ = false;
    track_.play(object(), autoplay_time_);
}

void Tween::play() {
    settle();
    track_.play(object(), time());
    resume_animating();
}

void Tween::pause() {
    settle();
    track_.pause();
}

void Tween::rewind() {
    settle();
    track_.rewind(object());
}

void Tween::restart() {
    rewind();
    track_.play(object(), time());
    resume_animating();
}

void Tween::complete() {
    settle();
    if (track_.complete(object())) finish();
}

bool Tween::is_playing() const {
    return autoplay_pending_ || track_.is_playing();
}

bool Tween::animate(float /*dt*/) {
    settle();
    const bool running = active_and_enabled();
    if (track_.advance(object(), time(), running)) finish();
    if (!running && is_playing()) {
        // Nothing moves until it is active and enabled again, which on_enable hears of.
        parked_ = true;
        return false;
    }
    return is_playing();  // the callback may have restarted it
}

void Tween::finish() {
    // A copy, so that the callback may replace itself or restart this tween.
    if (auto callback = on_complete) callback();
}

}  // namespace engine
