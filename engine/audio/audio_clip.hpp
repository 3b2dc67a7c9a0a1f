#pragma once
// A sound asset: mono samples in [-1, 1] at a sample rate. Immutable once made, so the
// audio thread can read it while the game holds it; share it as shared_ptr<const AudioClip>.

#include <cstddef>
#include <memory>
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

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int sample_rate() const { return sample_rate_; }
    std::size_t frame_count() const { return samples_.size(); }
    double duration() const { return static_cast<double>(samples_.size()) / sample_rate_; }

private:
    std::string name_;
    std::vector<float> samples_;
    int sample_rate_;
};

// Clamps one sample into [-1, 1]; NaN becomes 0.
float clamp_sample(float value);

}  // namespace engine
