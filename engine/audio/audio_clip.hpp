#pragma once
// A sound asset: mono samples in [-1, 1] at a sample rate. Immutable once made, so the
// audio thread can read it while the game holds it; share it as shared_ptr<const AudioClip>.
// A clip may be made from its length and a synthesiser that runs when its samples are
// first read (from any thread, once): a game that never plays it aloud never pays for it.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kDefaultSampleRate = 48000;

    // Samples outside [-1, 1] are clamped and NaN reads as silence. A rate below 1 Hz is a
    // programming error and throws std::invalid_argument.
    AudioClip(std::string name, std::vector<float> samples, int sample_rate = kDefaultSampleRate);

    static std::shared_ptr<const AudioClip> make(std::string name, std::vector<float> samples,
                                                 int sample_rate = kDefaultSampleRate);

    using Synthesiser = std::function<std::vector<float>()>;
    struct Deferred {};
    // `frames` long; `synthesise` makes the samples when they are first read (cut or padded
    // with silence to `frames`, clamped like any others).
    AudioClip(Deferred, std::string name, std::size_t frames, Synthesiser synthesise,
              int sample_rate = kDefaultSampleRate);
    static std::shared_ptr<const AudioClip> make_deferred(std::string name, std::size_t frames,
                                                          Synthesiser synthesise,
                                                          int sample_rate = kDefaultSampleRate);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const;
    int sample_rate() const { return sample_rate_; }
    std::size_t frame_count() const { return frames_; }
    double duration() const { return static_cast<double>(frames_) / sample_rate_; }
    // Whether the samples exist yet (a deferred clip's synthesiser has run).
    bool synthesised() const;

private:
    std::string name_;
    std::size_t frames_;
    int sample_rate_;
    mutable Synthesiser synthesise_;
    mutable std::once_flag made_;
    mutable std::atomic<bool> ready_{false};
    mutable std::vector<float> samples_;
};

// Clamps one sample into [-1, 1]; NaN becomes 0.
float clamp_sample(float value);

}  // namespace engine
