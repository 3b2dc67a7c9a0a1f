/*
 * Keeps a position on one time line, maps it to a value and writes that to the chosen coordinates
 * of a transform. play() captures the start value and restarts the clock, then each advance() adds
 * the clock's step and writes the value for the new time. Completion comes from advance() reaching
 * the total or from complete(), and holds until rewind(), which clears the progress but keeps the
 * captured start.
 */
#include "engine/tween/tween_track.hpp"

#include <cmath>

#include "engine/game_object.hpp"

namespace engine {

Vec3 TweenTrack::read(const GameObject& target) const {
    const Transform& t = target.transform();
    switch (settings.property) {
        case TweenProperty::LocalPosition:
            return t.position;
        case TweenProperty::LocalRotation:
            return t.euler;
        case TweenProperty::LocalScale:
            return t.scale;
    }
    return {};
}

// read() returns all three coordinates, but only those in the axes mask are stored here, so tweens
// on different axes of one property can run side by side.
void TweenTrack::write(GameObject& target, Vec3 value) const {
    Transform& t = target.transform();
    Vec3* slot = &t.position;
    if (settings.property == TweenProperty::LocalRotation) slot = &t.euler;
    if (settings.property == TweenProperty::LocalScale) slot = &t.scale;
    if (settings.axes & axes::kX) slot->x = value.x;
    if (settings.axes & axes::kY) slot->y = value.y;
    if (settings.axes & axes::kZ) slot->z = value.z;
}

// With a delay of 0.5, a duration of 2 and 3 loops this is 6.5. Callers test the sign to recognise
// an endless loop.
double TweenTrack::total_duration() const {
    const int n = cycles();
    if (n < 0) return -1;
    return static_cast<double>(settings.delay) + static_cast<double>(settings.duration) * n;
}

Vec3 TweenTrack::end_value() const {
    // Two yoyo cycles go there and back and end on the start value; three end on `to`.
    const bool back_at_start = settings.loop_type == LoopType::Yoyo && cycles() > 0 && cycles() % 2 == 0;
    return back_at_start ? start_value() : settings.to;
}

Vec3 TweenTrack::value_at(double elapsed) const {
    const Vec3 from = start_value();
    const double t = elapsed - static_cast<double>(settings.delay);
    if (t <= 0) return from;
    const auto duration = static_cast<double>(settings.duration);
    // Returns before the division below, which a zero duration would break.
    if (duration <= 0) return end_value();
    // With delay 0.5, duration 2 and elapsed 4, t is 3.5 and t / duration is 1.75: cycle 1, frac
    // 0.75. In a Yoyo loop that cycle runs backwards, so progress is 0.25.
    double cycle = std::floor(t / duration);
    double frac = t / duration - cycle;
    const int n = cycles();
    if (n > 0 && cycle >= n) return end_value();
    bool backwards = settings.loop_type == LoopType::Yoyo && static_cast<int64_t>(cycle) % 2 == 1;
    const float progress = static_cast<float>(backwards ? 1.0 - frac : frac);
    return lerp(from, settings.to, ease(settings.ease, progress));
}

void TweenTrack::play(GameObject& target, double now) {
    // A track that is already playing keeps its clock; restarting it would lose the time since the
    // last advance.
    if (complete_ || playing_) return;
    if (!start_) start_ = settings.from.value_or(read(target));
    playing_ = true;
    // elapsed_ is left alone, so a paused track goes on from where it was and the pause itself is
    // not counted.
    clock_.restart(now);
}

void TweenTrack::rewind(GameObject& target) {
    playing_ = false;
    complete_ = false;
    elapsed_ = 0;
    if (start_) write(target, *start_);
}

bool TweenTrack::complete(GameObject& target) {
    if (complete_) return false;
    if (!start_) start_ = settings.from.value_or(read(target));
    const double total = total_duration();
    // An endless loop has no last cycle; it completes on the target value.
    if (total >= 0) elapsed_ = total;
    write(target, total >= 0 ? end_value() : settings.to);
    playing_ = false;
    complete_ = true;
    return true;
}

bool TweenTrack::advance(GameObject& target, double now, bool running) {
    // The clock moves on before the early return, so time spent paused or inactive is used up here
    // and does not arrive later as one jump.
    const double step = clock_.advance(now);
    if (!playing_ || complete_ || !running) return false;
    elapsed_ += step;
    const double total = total_duration();
    // The tolerance lets a sum of steps that falls just short of the total count as the end;
    // elapsed_ is then set to the exact total.
    if (total >= 0 && elapsed_ + kEndTolerance >= total) {
        elapsed_ = total;
        write(target, end_value());
        playing_ = false;
        complete_ = true;
        return true;
    }
    if (elapsed_ >= static_cast<double>(settings.delay)) write(target, value_at(elapsed_));
    return false;
}

}  // namespace engine
