/*
 * Turns play requests into mixer voices and keeps their ids. The clip has one id, replaced by each
 * play(), while one-shots collect in a list; both paths pass the same check first and are
 * journalled once the voice has started. The ids are the only link to the sound, so whether
 * something is still heard is asked of the mixer each time.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>

#include "engine/event_journal.hpp"
#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace engine {

bool AudioSource::can_play(const std::shared_ptr<const AudioClip>& c) {
    if (!c) {
        log("audio source on " + object().path() + " has no clip to play");
        return false;
    }
    if (!active_and_enabled()) {
        log("audio source on " + object().path() + " cannot play \"" + c->name() + "\": it is not active");
        return false;
    }
    return true;
}

void AudioSource::record(const AudioClip& c) {
    world().journal().record("sound", time(), {{"clip", c.name()}, {"object", object().path()}});
}

bool AudioSource::play() {
    if (!can_play(clip)) return false;
    Mixer& mixer = world().mixer();
    // The id may belong to a voice that has already ended by itself; the mixer ignores ids it no
    // longer holds.
    if (voice_ != kNoVoice) mixer.stop(voice_);
    voice_ = mixer.play(clip, volume);
    record(*clip);
    return true;
}

bool AudioSource::play_one_shot(std::shared_ptr<const AudioClip> one_shot, float volume_scale) {
    if (!can_play(one_shot)) return false;
    Mixer& mixer = world().mixer();
    // Drops the ids of one-shots that have ended, since nothing else reports their end; otherwise
    // the list would grow with each one played until stop().
    std::erase_if(one_shots_, [&](VoiceId v) { return !mixer.is_playing(v); });
    one_shots_.push_back(mixer.play(one_shot, volume * volume_scale));
    record(*one_shot);
    return true;
}

void AudioSource::stop() {
    Mixer& mixer = world().mixer();
    if (voice_ != kNoVoice) mixer.stop(voice_);
    voice_ = kNoVoice;
    for (VoiceId v : one_shots_) mixer.stop(v);
    one_shots_.clear();
}

bool AudioSource::is_playing() const {
    return voice_ != kNoVoice && world().mixer().is_playing(voice_);
}

size_t AudioSource::voices_playing() const {
    const Mixer& mixer = world().mixer();
    size_t n = is_playing() ? 1 : 0;
    for (VoiceId v : one_shots_)
        if (mixer.is_playing(v)) ++n;
    return n;
}

}  // namespace engine
