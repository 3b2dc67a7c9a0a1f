#pragma once
// Back-end neutral software mixer. An output (the SDL audio callback, or the null output
// on the simulated clock) pulls stereo frames with mix(); the main thread and the speech
// worker start, feed and stop voices meanwhile. One short lock guards the voice list;
// on_finished callbacks run on the mixing thread after that lock is released, so they may
// call back into the mixer.
//
// A voice ends by itself in the mix() call that consumes its last sample; is_playing() is
// false from then on and on_finished fires once, before that mix() returns. stop() and
// cancel() end a voice without firing on_finished (a voice that had already ended inside a
// running mix() may still fire it).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/audio_clip.hpp"

namespace engine {

using VoiceId = std::uint64_t;
constexpr VoiceId kNoVoice = 0;

class Mixer;

// A voice whose samples arrive over time from another thread (speech). The producer holds
// this handle; the mixer keeps its own reference to the buffered samples. Starved before
// finish(), the stream plays silence and waits. Dropping the last handle before finish()
// cancels it; after finish() the stream plays out on its own.
class StreamVoice {
    struct State;
    class Key {
        friend class Mixer;
        Key() = default;
    };

public:
    StreamVoice(Key, VoiceId id, std::shared_ptr<State> state);
    ~StreamVoice();
    StreamVoice(const StreamVoice&) = delete;
    StreamVoice& operator=(const StreamVoice&) = delete;

    // The mixer's id for this voice (for Mixer::is_playing / stop).
    VoiceId id() const { return id_; }
    // Appends samples at the stream's own rate (int16 full scale 32768); ignored after finish()/cancel().
    void push(const float* samples, std::size_t count);
    void push(const std::int16_t* samples, std::size_t count);
    // No more samples will come: on_finished fires when the last one has been played.
    void finish();
    // Ends the stream at the next mix; on_finished never fires.
    void cancel();

private:
    friend class Mixer;
    VoiceId id_;
    std::shared_ptr<State> state_;
};

class Mixer {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Output format: kSampleRate frames per second, stereo interleaved float.
    int sample_rate() const { return kSampleRate; }

    // Plays the clip from its start on a new voice (resampled if its rate differs); a null clip
    // plays as an empty one, ending at the next mix. Negative volume reads as 0.
    VoiceId play(std::shared_ptr<const AudioClip> clip, float volume, std::function<void()> on_finished = {});
    // Opens a stream voice at `sample_rate` Hz (at least 1, else std::invalid_argument).
    // MasterVolume::Ignored mixes it at its own volume whatever the master volume says
    // (speech, which the game's sound switch does not silence).
    enum class MasterVolume { Applied, Ignored };
    std::shared_ptr<StreamVoice> open_stream(int sample_rate, float volume, std::function<void()> on_finished = {},
                                             MasterVolume master = MasterVolume::Applied);
    // Ends the voice now without on_finished; unknown ids are ignored.
    void stop(VoiceId id);
    // True from play/open_stream until the voice ends (a starved stream is still playing).
    bool is_playing(VoiceId id) const;
    std::size_t active_voices() const;

    // Scales everything mixed; negative reads as 0. The sum is clipped to [-1, 1] after scaling.
    void set_master_volume(float volume);
    float master_volume() const;

    // Writes `frames` stereo frames (2 * frames floats) and advances every voice by as much.
    void mix(float* out_interleaved_stereo, std::size_t frames);
    // What mix() does to the voices (positions, ends, on_finished), without producing samples:
    // for an output nobody hears.
    void skip(std::size_t frames);
    // False when no voice is in the list; needs no lock, so an idle output costs nothing.
    bool has_voices() const { return voice_count_.load(std::memory_order_acquire) != 0; }

private:
    struct Voice {
        VoiceId id = kNoVoice;
        std::shared_ptr<const AudioClip> clip;       // clip voices
        std::shared_ptr<StreamVoice::State> stream;  // stream voices
        float volume = 1.0f;
        // Output frame k reads source position k * src_rate / out_rate, kept as an exact ratio
        // so long voices never drift.
        std::uint64_t src_rate = kSampleRate;
        std::uint64_t out_rate = kSampleRate;
        std::uint64_t played = 0;  // output frames produced so far
        bool ignores_master = false;
        std::function<void()> on_finished;
    };

    // Each adds `frames` frames of the voice into `out` (nullptr: only moves it on) and
    // says whether the voice has ended.
    static bool render_clip(Voice& voice, float* out, std::size_t frames);
    static bool render_stream(Voice& voice, float* out, std::size_t frames);
    // Renders every voice into `out` (nullptr: moves them on), drops the ended ones and
    // returns their on_finished callbacks. Under the lock.
    std::vector<std::function<void()>> advance_voices(float* out, std::size_t frames);
    void count_voices() { voice_count_.store(voices_.size(), std::memory_order_release); }
    static bool cancelled(const Voice& voice);
    Voice make_voice(int source_rate, float volume, std::function<void()> on_finished);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::atomic<std::size_t> voice_count_{0};  // voices_.size()
    std::vector<float> unscaled_;  // the voices that ignore the master volume, mixed apart
    VoiceId next_id_ = 1;
    float master_volume_ = 1.0f;
};

}  // namespace engine
