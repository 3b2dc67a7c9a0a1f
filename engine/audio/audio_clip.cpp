#include "engine/audio/audio_clip.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

float clamp_sample(float value) {
    if (std::isnan(value)) return 0.0f;
    return std::clamp(value, -1.0f, 1.0f);
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sample_rate)
    : name_(std::move(name)), samples_(std::move(samples)), sample_rate_(sample_rate) {
    if (sample_rate_ < 1) {
        throw std::invalid_argument("audio clip '" + name_ + "' has sample rate " +
                                    std::to_string(sample_rate_) + "; it must be at least 1 Hz");
    }
    for (float& s : samples_) s = clamp_sample(s);
}

std::shared_ptr<const AudioClip> AudioClip::make(std::string name, std::vector<float> samples,
                                                 int sample_rate) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), sample_rate);
}

}  // namespace engine
