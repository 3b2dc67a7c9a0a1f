#pragma once
// A designer-style tween on an object, found by its id: moves, turns or scales
// the object from a start value to `to` over `duration` seconds.
//
// Rules:
//  - It advances only while its object is active in hierarchy and it is
//    enabled; meanwhile it holds still and goes on from there when active again.
//  - The start value is `from` when set, else the property's value when the
//    tween is first played; it is kept for every later rewind and restart.
//  - With autoplay it plays when first enabled (only then), as if play() had
//    been called at that moment; settings made right after adding it count.
//  - on_complete fires once per completion, in the animation step of the frame
//    that reaches the end, or inside complete().
//  - A completed tween does not play again until it is rewound or restarted.

#include <functional>
#include <string>

#include "engine/component.hpp"
#include "engine/tween/tween_track.hpp"

namespace engine {

class Tween : public Component {
public:
    Tween() = default;
    explicit Tween(TweenSettings settings, std::function<void()> on_complete = {});
    // A copy has the settings and the callback, none of the progress.
    Tween(const Tween& other);

    TweenSettings& settings() { return track_.settings; }
    const TweenSettings& settings() const { return track_.settings; }
    const std::string& id() const { return track_.settings.id; }

    std::function<void()> on_complete;

    // From where it is; nothing if it is complete or already playing.
    void play();
    void pause();
    // Jumps to the start value and pauses.
    void rewind();
    // Rewinds and plays.
    void restart();
    // Jumps to the end value and fires on_complete (nothing if already complete).
    void complete();

    bool is_playing() const;
    bool is_complete() const { return track_.is_complete(); }
    // Seconds into the time line, delay included.
    double elapsed() const { return track_.elapsed(); }
    const TweenTrack& track() const { return track_; }

    bool wants_animate() const override { return true; }
    bool animate(float dt) override;

protected:
    void on_enable() override;

private:
    // Carries out a pending autoplay before anything else touches the tween.
    void settle();
    void finish();

    TweenTrack track_;
    // Playing while its object is inactive (or it is disabled): out of the
    // animation step until on_enable brings it back.
    bool parked_ = false;
    bool enabled_once_ = false;
    bool autoplay_pending_ = false;
    double autoplay_time_ = 0;
};

}  // namespace engine
