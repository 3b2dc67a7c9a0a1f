/*
 * Plays clips by calling a clip's pose function with the time reached in it. play() starts a clip
 * at once, while on_enable() only marks the default clip as pending; settle() starts it later,
 * from animate() or a call that needs the real state. animate() then moves clip_time_ on and
 * either wraps it or ends the clip. Pose functions and the end callback may call back into this
 * class, so state is set before they run.
 */
#include "engine/animation/animation.hpp"

#include <algorithm>
#include <cmath>

#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
// A negative speed counts as zero: the clip stands still and never ends.
float clip_speed(const AnimationClip& c) {
    return std::max(c.speed, 0.0f);
}
}  // namespace

// What is playing is not copied, so a copy made in the middle of a clip starts out idle.
Animation::Animation(const Animation& other)
    : Component(other),
      default_clip(other.default_clip),
      play_automatically(other.play_automatically),
      on_clip_end(other.on_clip_end),
      clips_(other.clips_) {}

void Animation::add_clip(AnimationClip clip) {
    if (posing_ > 0) {
        // The running pose lives in these clips: they stay as they are until it returns.
        clips_in_use_.push_back(std::move(clips_));
        // Moving the vector keeps its elements where they are, so the running function stays put
        // and changes go to this copy.
        clips_ = clips_in_use_.back();
    }
    if (default_clip.empty()) default_clip = clip.name;
    if (AnimationClip* existing = find(clip.name)) {
        // Replacing the clip that is playing stops it.
        if (playing_ && &clips_[current_] == existing) playing_ = false;
        *existing = std::move(clip);
        return;
    }
    clips_.push_back(std::move(clip));
}

AnimationClip* Animation::find(std::string_view name) {
    for (auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

const AnimationClip* Animation::clip(std::string_view name) const {
    for (auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

bool Animation::has_clip(std::string_view name) const {
    return clip(name) != nullptr;
}

void Animation::on_enable() {
    if (!play_automatically) return;
    autoplay_pending_ = true;
    autoplay_time_ = time();
    resume_animating();
}

void Animation::on_disable() {
    autoplay_pending_ = false;
    playing_ = false;
}

// Uses the time of enabling, not the current one. The flag is cleared first, so a missing default
// clip is logged once per enabling.
void Animation::settle() {
    if (!autoplay_pending_) return;
    autoplay_pending_ = false;
    const AnimationClip* c = clip(default_clip);
    if (!c) {
        if (!clips_.empty())
            log("animation on " + object().path() + ": no default clip \"" + default_clip + "\"");
        return;
    }
    begin_clip(static_cast<size_t>(c - clips_.data()), autoplay_time_);
}

void Animation::begin_clip(size_t index, double now) {
    playing_ = true;
    current_ = index;
    clip_time_ = 0;
    clock_.restart(now);
    resume_animating();
    // Comes last, because the pose function may itself call stop() or play(), and that must have
    // the final word.
    pose(index, 0.0f);
}

void Animation::pose(size_t index, float clip_time) {
    const auto& fn = clips_[index].pose;
    if (!fn) return;
    // A count, not a flag: a pose function can start another clip and so pose again inside this
    // call.
    ++posing_;
    fn(object(), clip_time);
    if (--posing_ == 0) clips_in_use_.clear();
}

bool Animation::play() {
    autoplay_pending_ = false;
    if (!has_clip(default_clip)) {
        log("animation on " + object().path() + ": no default clip to play");
        return false;
    }
    return play(default_clip);
}

bool Animation::play(std::string_view name) {
    autoplay_pending_ = false;
    const AnimationClip* c = clip(name);
    if (!c) {
        log("animation on " + object().path() + ": no clip named \"" + std::string(name) + "\"");
        return false;
    }
    begin_clip(static_cast<size_t>(c - clips_.data()), time());
    return true;
}

void Animation::stop() {
    autoplay_pending_ = false;
    playing_ = false;
}

void Animation::stop(std::string_view name) {
    settle();
    if (playing_ && clips_[current_].name == name) playing_ = false;
}

bool Animation::is_playing() const {
    if (autoplay_pending_) return has_clip(default_clip);
    return playing_;
}

// Without the test for an empty name, "" would match when nothing is playing.
bool Animation::is_playing(std::string_view name) const {
    return current_clip() == name && !name.empty();
}

std::string Animation::current_clip() const {
    if (autoplay_pending_) return has_clip(default_clip) ? default_clip : std::string();
    return playing_ ? clips_[current_].name : std::string();
}

void Animation::set_speed(std::string_view name, float k) {
    // Done before the search, since the pose it runs may replace clips_ and leave an earlier
    // pointer behind.
    settle();
    if (AnimationClip* c = find(name)) {
        c->speed = k;
        return;
    }
    log("animation on " + object().path() + ": no clip named \"" + std::string(name) +
        "\" to set the speed of");
}

float Animation::speed(std::string_view name) const {
    const AnimationClip* c = clip(name);
    return c ? c->speed : 0.0f;
}

bool Animation::animate(float /*dt*/) {
    settle();
    const double step = clock_.advance(time());
    if (!playing_ || !active_and_enabled()) return playing_;
    AnimationClip& c = clips_[current_];
    const double k = static_cast<double>(clip_speed(c));
    clip_time_ += step * k;
    const double length = static_cast<double>(std::max(c.length, 0.0f));
    if (c.loop) {
        // Only the shown time wraps: with length 2, a clip_time_ of 5 shows 1.
        const double shown = length > 0 ? fmod_by_float(clip_time_, length) : 0.0;
        pose(current_, static_cast<float>(shown));
        return true;
    }
    // Ends when the real time left, (length - t) / k, is within the tolerance.
    if (k > 0 && clip_time_ + kEndTolerance * k >= length) {
        // Set to the exact length so the last pose is the clip's end, even when the step went past
        // it.
        clip_time_ = length;
        playing_ = false;
        // Copied because the pose or the callback may change clips_, where `c` points.
        const std::string name = c.name;
        pose(current_, static_cast<float>(length));
        if (auto callback = on_clip_end) callback(name);
        return playing_;  // the callback may have started a clip
    }
    pose(current_, static_cast<float>(clip_time_));
    return true;
}

}  // namespace engine
