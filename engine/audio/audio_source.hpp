#pragma once
// Plays a clip through the world's mixer. play() always starts the clip from
// its start: a source that is still playing is restarted (its voice stopped, a
// new one started), so one source is never heard twice over. The mixer's
// master volume scales it like everything else.
//
// Every play is written to the world's journal as a "sound" event with the
// clip's name ("clip") and the object's path ("object").
//
// Like a device's audio source it plays only while active and enabled: play()
// on an inactive or disabled source is refused with a log line, and disabling
// it (or deactivating its object) stops it.

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/component.hpp"

namespace engine {

class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(std::shared_ptr<const AudioClip> clip_, float volume_ = 1.0f)
        : clip(std::move(clip_)), volume(volume_) {}
    // A copy has the clip and volume; it is not playing.
    AudioSource(const AudioSource& other) : Component(other), clip(other.clip), volume(other.volume) {}

    std::shared_ptr<const AudioClip> clip;
    // Applies from the next play (a playing voice keeps its volume).
    float volume = 1.0f;

    // False (and a log line) when there is no clip or the source is not active.
    bool play();
    // Plays `one_shot` on a voice of its own, alongside the source's clip; stop() ends it too.
    bool play_one_shot(std::shared_ptr<const AudioClip> one_shot, float volume_scale = 1.0f);
    void stop();
    // True while the clip started by play() is sounding.
    bool is_playing() const;
    // Voices of this source sounding now (the clip and one-shots).
    size_t voices_playing() const;

protected:
    void on_disable() override { stop(); }

private:
    bool can_play(const std::shared_ptr<const AudioClip>& c);
    void record(const AudioClip& c);

    VoiceId voice_ = kNoVoice;
    std::vector<VoiceId> one_shots_;
};

}  // namespace engine
