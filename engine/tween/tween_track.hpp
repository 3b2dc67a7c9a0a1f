#pragma once
// The timeline of one tween, shared by the Tween component and the transient
// moves: what it animates, where it is in time, and how that maps to a value.
//
// Time line: [delay][cycle 1][cycle 2]...; the delay runs once per play from
// the start. During the delay the target is left alone. A Restart loop jumps
// back to the start value at each new cycle; a Yoyo loop runs every second
// cycle backwards (the same curve, mirrored in time).

#include <cstdint>
#include <optional>
#include <string>

#include "engine/animation/frame_clock.hpp"
#include "engine/math.hpp"
#include "engine/tween/ease.hpp"

namespace engine {

class GameObject;

enum class TweenProperty {
    LocalPosition,
    LocalRotation,  // local Euler angles in degrees, interpolated as numbers (no wrapping)
    LocalScale,
};

enum class LoopType { Restart, Yoyo };

// Which coordinates a tween writes; the others stay as they are.
namespace axes {
constexpr uint8_t kX = 1;
constexpr uint8_t kY = 2;
constexpr uint8_t kZ = 4;
constexpr uint8_t kAll = kX | kY | kZ;
}  // namespace axes

struct TweenSettings {
    std::string id;
    TweenProperty property = TweenProperty::LocalPosition;
    Vec3 to{};
    // Start value. Unset: the property's value at the moment the tween is first
    // played; later plays, rewinds and restarts reuse that captured value.
    std::optional<Vec3> from;
    float duration = 1.0f;  // one cycle, seconds
    float delay = 0.0f;     // seconds before the first cycle
    Ease ease = kDefaultEase;
    int loops = 1;  // cycles; -1 (any negative) repeats forever; 0 reads as 1
    LoopType loop_type = LoopType::Restart;
    uint8_t axes = axes::kAll;
    bool autoplay = true;  // the Tween component plays it when it is first enabled
};

class TweenTrack {
public:
    TweenTrack() = default;
    explicit TweenTrack(TweenSettings s) : settings(std::move(s)) {}

    TweenSettings settings;

    // Starts or resumes counting from `now`; captures the start value on the
    // first play. A completed track does not play again until rewound.
    void play(GameObject& target, double now);
    void pause() { playing_ = false; }
    // Back to the start: writes the start value (when one was captured) and pauses.
    void rewind(GameObject& target);
    // Jumps to the end value. True if this completed it (it was not complete already).
    bool complete(GameObject& target);
    // Moves by the clock's advance when playing and `running` (its owner is active);
    // otherwise only keeps the clock in step. True on the advance that completes it.
    bool advance(GameObject& target, double now, bool running);
    // Sets the clock as if the last advance had been at `last` (see World::last_animation_turn).
    void set_clock(double last) { clock_.restart(last); }

    bool is_playing() const { return playing_ && !complete_; }
    bool is_complete() const { return complete_; }
    bool has_start() const { return start_.has_value(); }
    Vec3 start_value() const { return start_.value_or(Vec3{}); }
    // Seconds into the time line, delay included.
    double elapsed() const { return elapsed_; }
    // Delay plus every cycle; infinite loops report a negative total.
    double total_duration() const;
    // The value the target has at `elapsed` seconds (needs a captured start).
    Vec3 value_at(double elapsed) const;
    // The value the track ends on (the start for an even number of yoyo cycles).
    Vec3 end_value() const;

    Vec3 read(const GameObject& target) const;
    void write(GameObject& target, Vec3 value) const;

private:
    int cycles() const { return settings.loops < 0 ? -1 : (settings.loops == 0 ? 1 : settings.loops); }

    std::optional<Vec3> start_;
    bool playing_ = false;
    bool complete_ = false;
    double elapsed_ = 0;
    FrameClock clock_;
};

}  // namespace engine
