#pragma once
// The headless audio output: consumes the mixer on the simulated clock so that clips and
// speech end at the time they would on a device. The audio is discarded; with Levels::Measured
// it is mixed for a running peak and RMS (tests), otherwise the voices are only moved on.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/mixer.hpp"

namespace engine {

class NullAudioOutput {
public:
    enum class Levels { Measured, Skipped };
    explicit NullAudioOutput(Mixer& mixer, Levels levels = Levels::Measured);

    // Pulls every frame between the previous time and `seconds`, so that the total pulled is
    // floor(seconds * rate) (within a millionth of a frame, so n / 60 s lands on its exact
    // frame). An earlier time pulls nothing: the clock only moves forward.
    void advance_to(double seconds);
    // Pulls exactly `frames` more frames.
    void advance_frames(std::uint64_t frames);

    std::uint64_t frames_consumed() const { return frames_; }

    // Loudness of both channels of everything pulled since construction or reset_levels()
    // (zero when the levels are skipped).
    float peak() const { return peak_; }
    double rms() const;
    void reset_levels();

private:
    static constexpr std::size_t kBlockFrames = 1024;

    Mixer& mixer_;
    Levels levels_;
    std::uint64_t frames_ = 0;
    std::vector<float> buffer_;
    float peak_ = 0.0f;
    double sum_squares_ = 0.0;
    std::uint64_t level_samples_ = 0;
};

}  // namespace engine
