#pragma once
// The animation player the game drives by clip name. It holds named clips and
// plays one at a time:
//  - play(name) starts the clip from 0 and replaces whatever was playing; a
//    clip counts as playing from that moment until it ends, is stopped, or
//    another clip replaces it.
//  - A clip of length L at speed k lasts L / k seconds. A non-looping clip
//    ends on the first frame whose clock is at least its start plus L / k
//    (on_clip_end fires there, in the animation step); a looping clip never
//    ends by itself.
//  - An unknown name is refused with a log line; the current clip goes on.
//  - Disabling the player (or deactivating its object) stops it. With
//    play_automatically the default clip plays whenever it is enabled, as if
//    play() had been called at that moment (clips added just after adding the
//    player count).
// A clip's pose function is how content moves parts: it gets the object and
// the clip time in seconds (0 .. length, wrapped for loops), at the start, on
// every advance, and at the end.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/frame_clock.hpp"
#include "engine/component.hpp"

namespace engine {

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds at speed 1
    bool loop = false;
    float speed = 1.0f;  // negative reads as 0 (held still)
    std::function<void(GameObject&, float clip_time)> pose;
};

class Animation : public Component {
public:
    Animation() = default;
    // A copy has the clips and settings; it is not playing.
    Animation(const Animation& other);

    // Adds a clip, replacing one with the same name (stopping it if it plays).
    // The first clip added becomes the default when none is named.
    void add_clip(AnimationClip clip);
    bool has_clip(std::string_view name) const;
    const AnimationClip* clip(std::string_view name) const;
    const std::vector<AnimationClip>& clips() const { return clips_; }

    std::string default_clip;
    bool play_automatically = true;
    // Fires when a non-looping clip reaches its end (not when stopped or replaced).
    std::function<void(const std::string& clip)> on_clip_end;

    // Plays the default clip; false (and a log line) when there is none.
    bool play();
    // Plays the clip from 0; false (and a log line) for an unknown name.
    bool play(std::string_view name);
    void stop();
    // Stops the clip if it is the one playing.
    void stop(std::string_view name);

    bool is_playing() const;
    bool is_playing(std::string_view name) const;
    // The playing clip's name, empty when none plays.
    std::string current_clip() const;
    // Seconds into the playing clip, in clip time (0 when none plays).
    double clip_time() const { return playing_ ? clip_time_ : 0.0; }

    void set_speed(std::string_view name, float speed);
    // The clip's speed; 0 for an unknown clip.
    float speed(std::string_view name) const;

    bool wants_animate() const override { return true; }
    bool animate(float dt) override;

protected:
    void on_enable() override;
    void on_disable() override;

private:
    AnimationClip* find(std::string_view name);
    void settle();
    void begin_clip(size_t index, double now);
    // Calls the clip's pose. A pose may add clips: the clips it runs from are kept
    // aside, unchanged, until the outermost pose returns.
    void pose(size_t index, float clip_time);

    std::vector<AnimationClip> clips_;
    bool playing_ = false;
    size_t current_ = 0;
    double clip_time_ = 0;
    FrameClock clock_;
    bool autoplay_pending_ = false;
    double autoplay_time_ = 0;
    int posing_ = 0;
    std::vector<std::vector<AnimationClip>> clips_in_use_;
};

}  // namespace engine
