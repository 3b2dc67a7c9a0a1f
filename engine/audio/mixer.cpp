/*
 * Mixes clip and stream voices into stereo blocks, resampling each to the output rate by linear
 * interpolation. Starting a voice appends it to a list under the mixer's lock. mix() and skip()
 * then run the same pass over that list, with and without a buffer; it removes ended voices and
 * hands back their callbacks, which are called once the lock is released. A stream's samples sit
 * in a state shared by the producer's handle and the voice. A voice's position is its count of
 * output frames, turned into a source position by an integer ratio.
 */
#include "engine/audio/mixer.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <numeric>
#include <stdexcept>
#include <string>

namespace engine {

// Samples pushed by the producer and not yet consumed by the mixer. Its own lock, so a
// producer never waits on the voice list; the mixer takes it inside its own (never the reverse).
struct StreamVoice::State {
    std::mutex mutex;
    std::deque<float> samples;   // source samples from index `consumed` on
    std::uint64_t consumed = 0;  // source samples already played and released
    bool finished = false;
    // Atomic because cancel(), stop() and the mixer's checks use it without taking the mutex
    // above.
    std::atomic<bool> cancelled{false};
};

namespace {

float sanitise_volume(float volume) {
    // NaN is caught first because std::max(NaN, 0.0f) returns NaN: the comparison inside it is
    // false.
    return std::isnan(volume) ? 0.0f : std::max(volume, 0.0f);
}

// Linear interpolation between `a` and `b` at remainder / out_rate.
float lerp(float a, float b, std::uint64_t remainder, std::uint64_t out_rate) {
    // A frame that falls exactly on a source sample returns it unchanged, which is every frame
    // when the two rates are equal.
    if (remainder == 0) return a;
    return a + (b - a) * static_cast<float>(static_cast<double>(remainder) / static_cast<double>(out_rate));
}

}  // namespace

// --- StreamVoice ---

StreamVoice::StreamVoice(Key, VoiceId id, std::shared_ptr<State> state) : id_(id), state_(std::move(state)) {}

StreamVoice::~StreamVoice() {
    std::lock_guard lock(state_->mutex);
    // Without a handle nobody can push or finish any more, so an unfinished stream would stay in
    // the list starved for ever.
    if (!state_->finished) state_->cancelled = true;
}

void StreamVoice::push(const float* samples, std::size_t count) {
    if (!samples) return;
    std::lock_guard lock(state_->mutex);
    if (state_->finished || state_->cancelled) return;
    for (std::size_t i = 0; i < count; ++i) state_->samples.push_back(clamp_sample(samples[i]));
}

void StreamVoice::push(const std::int16_t* samples, std::size_t count) {
    if (!samples) return;
    std::lock_guard lock(state_->mutex);
    if (state_->finished || state_->cancelled) return;
    for (std::size_t i = 0; i < count; ++i) {
        // The range needs no clamp: -32768 becomes -1 and 32767 lands just below 1.
        state_->samples.push_back(static_cast<float>(samples[i]) / 32768.0f);
    }
}

void StreamVoice::finish() {
    std::lock_guard lock(state_->mutex);
    state_->finished = true;
}

void StreamVoice::cancel() { state_->cancelled = true; }

// --- Mixer ---

Mixer::Mixer() = default;
Mixer::~Mixer() = default;

Mixer::Voice Mixer::make_voice(int source_rate, float volume, std::function<void()> on_finished) {
    Voice voice;
    // Reducing by the common divisor keeps the ratio exact and the products in rendering small:
    // 44100 Hz against 48000 becomes 147 / 160.
    const auto g = std::gcd(static_cast<std::uint64_t>(source_rate), static_cast<std::uint64_t>(kSampleRate));
    voice.src_rate = static_cast<std::uint64_t>(source_rate) / g;
    voice.out_rate = static_cast<std::uint64_t>(kSampleRate) / g;
    voice.volume = sanitise_volume(volume);
    voice.on_finished = std::move(on_finished);
    return voice;
}

VoiceId Mixer::play(std::shared_ptr<const AudioClip> clip, float volume, std::function<void()> on_finished) {
    Voice voice = make_voice(clip ? clip->sample_rate() : kSampleRate, volume, std::move(on_finished));
    // An empty clip replaces a null one so that render_clip() can dereference it unchecked. The
    // rate is read above, before this move empties the parameter.
    voice.clip = clip ? std::move(clip) : AudioClip::make("", {});
    std::lock_guard lock(mutex_);
    // Ids count up and are not reused, so an id kept after its voice ended cannot match a newer
    // voice.
    voice.id = next_id_++;
    voices_.push_back(std::move(voice));
    count_voices();
    return voices_.back().id;
}

std::shared_ptr<StreamVoice> Mixer::open_stream(int sample_rate, float volume, std::function<void()> on_finished,
                                                MasterVolume master) {
    if (sample_rate < 1) {
        throw std::invalid_argument("a stream voice needs a sample rate of at least 1 Hz, not " +
                                    std::to_string(sample_rate));
    }
    Voice voice = make_voice(sample_rate, volume, std::move(on_finished));
    voice.stream = std::make_shared<StreamVoice::State>();
    voice.ignores_master = master == MasterVolume::Ignored;
    // Copied before the voice is moved into the list, so that the handle and the voice share one
    // state.
    auto state = voice.stream;
    std::lock_guard lock(mutex_);
    voice.id = next_id_++;
    voices_.push_back(std::move(voice));
    count_voices();
    return std::make_shared<StreamVoice>(StreamVoice::Key{}, voices_.back().id, std::move(state));
}

void Mixer::stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    if (it == voices_.end()) return;
    if (it->stream) it->stream->cancelled = true;  // later pushes are dropped
    voices_.erase(it);
    count_voices();
}

// A cancelled stream stays in the list until the next pass drops it, so the queries below must
// filter it out.
bool Mixer::cancelled(const Voice& voice) { return voice.stream && voice.stream->cancelled; }

bool Mixer::is_playing(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [id](const Voice& v) { return v.id == id && !cancelled(v); });
}

std::size_t Mixer::active_voices() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !cancelled(v); }));
}

void Mixer::set_master_volume(float volume) {
    std::lock_guard lock(mutex_);
    master_volume_ = sanitise_volume(volume);
}

float Mixer::master_volume() const {
    std::lock_guard lock(mutex_);
    return master_volume_;
}

bool Mixer::render_clip(Voice& voice, float* out, std::size_t frames) {
    const std::uint64_t n = voice.clip->frame_count();
    const std::uint64_t src = voice.src_rate;
    const std::uint64_t rate = voice.out_rate;
    if (!out) {
        // It ends on the first output frame whose source position reaches n.
        const std::uint64_t end = (n * rate + src - 1) / src;
        // Here end is n * rate / src rounded up: 100 samples at 44100 Hz (147 / 160) end at 109,
        // since frame 108 still reads position 99.2. This path does not ask for the samples, so it
        // leaves a deferred clip unsynthesised.
        voice.played = std::min(voice.played + frames, std::max(voice.played, end));
        return voice.played >= end;
    }
    const auto& s = voice.clip->samples();
    // Source position played * src / rate, stepped without a divide per frame.
    std::uint64_t idx = voice.played * src / rate;
    std::uint64_t rem = voice.played * src % rate;
    // The position is idx + rem / rate. At 147 / 160 the steps are 0 and 147: frame 1 is at 0 +
    // 147/160, and frame 2 reaches 294, which carries to 1 + 134/160. One carry is enough, as rem
    // and rem_step are both below rate.
    const std::uint64_t idx_step = src / rate;
    const std::uint64_t rem_step = src % rate;
    std::size_t f = 0;
    for (; f < frames && idx < n; ++f) {
        // The last sample has no successor, so it is held instead of reading past the end.
        const float next = idx + 1 < n ? s[idx + 1] : s[idx];
        const float value = lerp(s[idx], next, rem, rate) * voice.volume;
        // Added rather than assigned, because earlier voices may already be in the buffer.
        out[2 * f] += value;
        out[2 * f + 1] += value;
        idx += idx_step;
        rem += rem_step;
        if (rem >= rate) {
            rem -= rate;
            ++idx;
        }
    }
    // Counts only frames written, so a clip that ends inside the block leaves the rest to the
    // other voices. An empty clip writes none and ends at once.
    voice.played += f;
    return idx >= n;
}

bool Mixer::render_stream(Voice& voice, float* out, std::size_t frames) {
    StreamVoice::State& st = *voice.stream;
    std::lock_guard lock(st.mutex);
    const std::uint64_t end = st.consumed + st.samples.size();  // one past the last sample pushed
    const std::uint64_t src = voice.src_rate;
    const std::uint64_t rate = voice.out_rate;
    std::uint64_t idx = voice.played * src / rate;
    if (!out) {
        // Where rendering would stop: past the last sample, or (until finish()) short of a
        // frame that interpolates towards a sample not pushed yet.
        const std::uint64_t stop = st.finished ? (end * rate + src - 1) / src
                                   : end == 0  ? 0
                                               : (end - 1) * rate / src + 1;
        // With 3 samples at 24000 Hz (ratio 1 / 2), an open stream stops at 2 * 2 + 1 = 5, because
        // frame 5 would read position 2.5 and need a fourth sample. Once finished it runs to 6,
        // holding the last sample. The inner max keeps the position from moving back.
        voice.played = std::min(voice.played + frames, std::max(voice.played, stop));
        idx = voice.played * src / rate;
    } else {
        // Indices count from the stream's first sample, while the deque starts at `consumed`,
        // hence the subtraction.
        auto at = [&st](std::uint64_t i) { return st.samples[static_cast<std::size_t>(i - st.consumed)]; };
        std::uint64_t rem = voice.played * src % rate;
        const std::uint64_t idx_step = src / rate;
        const std::uint64_t rem_step = src % rate;
        std::size_t f = 0;
        for (; f < frames; ++f) {
            // Starved (or done): the rest of this block is silence. Interpolating needs the next
            // sample too, unless none will ever come.
            if (idx >= end || (rem != 0 && idx + 1 >= end && !st.finished)) break;
            // If the next sample is absent here, either rem is 0 and it has no weight, or the
            // stream is finished and its last sample is held.
            const float next = idx + 1 < end ? at(idx + 1) : at(idx);
            const float value = lerp(at(idx), next, rem, rate) * voice.volume;
            out[2 * f] += value;
            out[2 * f + 1] += value;
            idx += idx_step;
            rem += rem_step;
            if (rem >= rate) {
                rem -= rate;
                ++idx;
            }
        }
        voice.played += f;
    }
    // Releases what lies before idx and keeps the sample at idx, which the next frame may still
    // need. When the source is faster than the output, idx can step beyond what has been pushed;
    // the min releases only what exists, and a later call releases the skipped samples once they
    // arrive.
    const std::uint64_t played_source = std::min<std::uint64_t>(idx > st.consumed ? idx - st.consumed : 0,
                                                                st.samples.size());
    st.samples.erase(st.samples.begin(), st.samples.begin() + static_cast<std::ptrdiff_t>(played_source));
    st.consumed += played_source;
    // Running out of samples alone does not end the voice; if finish() comes after that, the next
    // pass ends it.
    return st.finished && idx >= end;
}

std::vector<std::function<void()>> Mixer::advance_voices(float* out, std::size_t frames) {
    std::vector<std::function<void()>> ended;
    // Render and drop ended voices in one pass, keeping the start order of the rest.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        // Neither kept nor collected: this is where a cancelled stream leaves the list, with its
        // callback uncalled.
        if (cancelled(v)) continue;
        // mix() has already sized and zeroed unscaled_ for this block if such a voice exists, and
        // the lock held since then keeps the list the same.
        float* target = !out ? nullptr : v.ignores_master ? unscaled_.data() : out;
        if (v.stream ? render_stream(v, target, frames) : render_clip(v, target, frames)) {
            if (v.on_finished) ended.push_back(std::move(v.on_finished));
            continue;
        }
        if (kept != i) voices_[kept] = std::move(v);
        ++kept;
    }
    voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(kept), voices_.end());
    count_voices();
    return ended;
}

void Mixer::mix(float* out, std::size_t frames) {
    if (!out || frames == 0) return;
    // Cleared before the early return below, so an empty list yields silence and voices have zeros
    // to add to.
    std::fill(out, out + 2 * frames, 0.0f);
    std::vector<std::function<void()>> ended;
    {
        std::lock_guard lock(mutex_);
        if (voices_.empty()) return;
        const bool any_unscaled =
            std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.ignores_master; });
        if (any_unscaled) unscaled_.assign(2 * frames, 0.0f);
        ended = advance_voices(out, frames);
        for (std::size_t i = 0; i < 2 * frames; ++i) {
            const float unscaled = any_unscaled ? unscaled_[i] : 0.0f;
            // Clipping comes last, after scaling: voices summing to 1.6 at master 0.5 with 0.1
            // unscaled give 0.9, whereas clipping the sum first would give 0.6.
            out[i] = std::clamp(out[i] * master_volume_ + unscaled, -1.0f, 1.0f);
        }
    }
    // Called outside the block above because the mutex is not recursive: a callback that starts or
    // stops a voice would otherwise lock it twice.
    for (auto& callback : ended) callback();
}

void Mixer::skip(std::size_t frames) {
    if (frames == 0) return;
    std::vector<std::function<void()>> ended;
    {
        std::lock_guard lock(mutex_);
        if (voices_.empty()) return;
        // Without a buffer each voice jumps to its new position by arithmetic, reaching the same
        // frame as in mix().
        ended = advance_voices(nullptr, frames);
    }
    for (auto& callback : ended) callback();
}

}  // namespace engine
