#include "engine/audio/null_audio_output.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

NullAudioOutput::NullAudioOutput(Mixer& mixer, Levels levels)
    : mixer_(mixer), levels_(levels), buffer_(levels == Levels::Measured ? kBlockFrames * Mixer::kChannels : 0) {}

void NullAudioOutput::advance_to(double seconds) {
    if (!(seconds > 0.0)) return;
    // The clock's own rounding (n * (1/60) is rarely exact) must not drop a frame.
    const double target = std::floor(seconds * mixer_.sample_rate() + 1e-6);
    const auto total = static_cast<std::uint64_t>(target);
    if (total > frames_) advance_frames(total - frames_);
}

void NullAudioOutput::advance_frames(std::uint64_t frames) {
    // Nothing playing: silence adds nothing to the levels, so it is only counted.
    // A voice started meanwhile waits for the next pull, as it would on a device.
    if (!mixer_.has_voices()) {
        level_samples_ += frames * Mixer::kChannels;
        frames_ += frames;
        return;
    }
    while (frames > 0) {
        const auto block = static_cast<std::size_t>(std::min<std::uint64_t>(frames, kBlockFrames));
        if (levels_ == Levels::Measured) {
            mixer_.mix(buffer_.data(), block);
            for (std::size_t i = 0; i < block * Mixer::kChannels; ++i) {
                const float s = buffer_[i];
                peak_ = std::max(peak_, std::abs(s));
                sum_squares_ += static_cast<double>(s) * static_cast<double>(s);
            }
        } else {
            mixer_.skip(block);
        }
        level_samples_ += block * Mixer::kChannels;
        frames_ += block;
        frames -= block;
    }
}

double NullAudioOutput::rms() const {
    return level_samples_ ? std::sqrt(sum_squares_ / static_cast<double>(level_samples_)) : 0.0;
}

void NullAudioOutput::reset_levels() {
    peak_ = 0.0f;
    sum_squares_ = 0.0;
    level_samples_ = 0;
}

}  // namespace engine
