/*
 * Produces a clip's samples on the first samples() call and then gives every caller the same
 * vector. Both constructors store a synthesiser; the one handed ready samples runs it straight
 * away, the deferred one leaves it for later. The frame count is fixed at construction, and what
 * the synthesiser returns is cut or padded with silence to match.
 */
#include "engine/audio/audio_clip.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

float clamp_sample(float value) {
    // std::clamp would hand NaN back, since its comparisons with NaN are false.
    if (std::isnan(value)) return 0.0f;
    return std::clamp(value, -1.0f, 1.0f);
}

namespace {
void check_rate(const std::string& name, int sample_rate) {
    if (sample_rate < 1) {
        throw std::invalid_argument("audio clip '" + name + "' has sample rate " + std::to_string(sample_rate) +
                                    "; it must be at least 1 Hz");
    }
}
}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sample_rate)
    : name_(std::move(name)), frames_(samples.size()), sample_rate_(sample_rate) {
    check_rate(name_, sample_rate_);
    synthesise_ = [given = std::move(samples)]() mutable { return std::move(given); };
    (void)this->samples();  // made at once: nothing is deferred
}

AudioClip::AudioClip(Deferred, std::string name, std::size_t frames, Synthesiser synthesise, int sample_rate)
    : name_(std::move(name)), frames_(frames), sample_rate_(sample_rate), synthesise_(std::move(synthesise)) {
    check_rate(name_, sample_rate_);
}

const std::vector<float>& AudioClip::samples() const {
    // Threads that arrive together wait here for the one doing the work. If the synthesiser
    // throws, the flag stays unset and the next call runs this block again.
    std::call_once(made_, [this] {
        samples_ = synthesise_ ? synthesise_() : std::vector<float>{};
        synthesise_ = nullptr;
        samples_.resize(frames_, 0.0f);
        for (float& s : samples_) s = clamp_sample(s);
        // Pairs with the acquire load in synthesised(), so a thread that sees true also sees the
        // finished samples.
        ready_.store(true, std::memory_order_release);
    });
    return samples_;
}

bool AudioClip::synthesised() const { return ready_.load(std::memory_order_acquire); }

std::shared_ptr<const AudioClip> AudioClip::make(std::string name, std::vector<float> samples,
                                                 int sample_rate) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), sample_rate);
}

std::shared_ptr<const AudioClip> AudioClip::make_deferred(std::string name, std::size_t frames,
                                                          Synthesiser synthesise, int sample_rate) {
    return std::make_shared<const AudioClip>(Deferred{}, std::move(name), frames, std::move(synthesise),
                                             sample_rate);
}

}  // namespace engine
