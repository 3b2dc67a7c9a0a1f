#include "content/audio/sound_clips.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <future>
#include <numbers>
#include <span>
#include <string>
#include <thread>
#include <utility>

#include "engine/assets/assets.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/game_object.hpp"
#include "engine/world.hpp"
#include "game/audio/sound_manager.hpp"

namespace content {

namespace {

constexpr double kRate = engine::AudioClip::kDefaultSampleRate;
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kPeak = 0.8;

using Buffer = std::vector<double>;

// Local, fixed-seed noise (splitmix64) so every build and every run makes the same clips.
class Noise {
public:
    explicit Noise(uint64_t seed) : state_(seed) {}
    // Uniform in [-1, 1].
    double next() { return static_cast<double>(bits() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }
    // Uniform in [lo, hi].
    double range(double lo, double hi) { return lo + (next() + 1.0) * 0.5 * (hi - lo); }

private:
    uint64_t bits() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint64_t state_;
};

size_t frames_in(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

Buffer blank(double seconds) { return Buffer(frames_in(seconds), 0.0); }

size_t index_at(const Buffer& b, double seconds) {
    return std::min(b.size(), static_cast<size_t>(std::max(0L, std::lround(seconds * kRate))));
}

// Linear attack, then exponential decay at `decay` per second.
double strike(double t, double attack, double decay) {
    const double rise = attack > 0 && t < attack ? t / attack : 1.0;
    return rise * std::exp(-decay * t);
}

// A sine partial from `start` to the end of the buffer (or `length` seconds).
void add_partial(Buffer& b, double start, double freq, double amp, double decay, double attack = 0.002,
                 double length = 1e9) {
    const size_t from = index_at(b, start);
    const size_t to = index_at(b, start + length);
    for (size_t i = from; i < to; ++i) {
        const double t = static_cast<double>(i - from) / kRate;
        b[i] += amp * strike(t, attack, decay) * std::sin(kTwoPi * freq * t);
    }
}

// A held note with harmonics (weights from the fundamental up), attack and release, and a
// gentle vibrato: the brass-like voice of the fanfares and the sad trombone of the failure.
struct Note {
    double start = 0;
    double length = 0.2;
    double freq = 440;
    double amp = 1.0;
    double attack = 0.012;
    double release = 0.05;
    double vibrato_rate = 0;   // Hz
    double vibrato_depth = 0;  // fraction of the frequency
    double glide = 1.0;        // frequency ratio reached at the end of the note
};

void add_note(Buffer& b, const Note& n, std::span<const double> harmonics) {
    const size_t from = index_at(b, n.start);
    const size_t to = index_at(b, n.start + n.length);
    double phase = 0;
    for (size_t i = from; i < to; ++i) {
        const double t = static_cast<double>(i - from) / kRate;
        const double left = n.length - t;
        double env = t < n.attack ? t / n.attack : 1.0;
        if (left < n.release) env *= std::max(0.0, left / n.release);
        const double glide = std::pow(n.glide, t / n.length);
        const double freq = n.freq * glide * (1.0 + n.vibrato_depth * std::sin(kTwoPi * n.vibrato_rate * t));
        phase += kTwoPi * freq / kRate;
        double v = 0;
        int k = 1;
        for (double w : harmonics) {
            if (freq * k < kRate / 2) v += w * std::sin(phase * k);
            ++k;
        }
        b[i] += n.amp * env * v;
    }
}

// A sine whose frequency glides exponentially from f0 to f1 over the buffer's rest.
void add_sweep(Buffer& b, double start, double f0, double f1, double glide_time, double amp, double decay) {
    const size_t from = index_at(b, start);
    double phase = 0;
    for (size_t i = from; i < b.size(); ++i) {
        const double t = static_cast<double>(i - from) / kRate;
        const double freq = f0 * std::pow(f1 / f0, std::min(1.0, t / glide_time));
        phase += kTwoPi * freq / kRate;
        b[i] += amp * strike(t, 0.002, decay) * std::sin(phase);
    }
}

// A noise burst through a one-pole low-pass (cutoff in Hz; 0 leaves it unfiltered).
void add_noise_burst(Buffer& b, Noise& noise, double start, double length, double amp, double decay,
                     double cutoff = 0, bool high_pass = false) {
    const size_t from = index_at(b, start);
    const size_t to = index_at(b, start + length);
    const double k = cutoff > 0 ? 1.0 - std::exp(-kTwoPi * cutoff / kRate) : 1.0;
    double low = 0;
    for (size_t i = from; i < to; ++i) {
        const double t = static_cast<double>(i - from) / kRate;
        const double x = noise.next();
        low += k * (x - low);
        const double v = high_pass ? x - low : low;
        b[i] += amp * strike(t, 0.0005, decay) * v;
    }
}

// Two-pole resonator: the formants of the grunt.
class Resonator {
public:
    Resonator(double freq, double bandwidth) {
        const double r = std::exp(-kPi * bandwidth / kRate);
        a1_ = 2.0 * r * std::cos(kTwoPi * freq / kRate);
        a2_ = -r * r;
        gain_ = 1.0 - r;
    }
    double process(double x) {
        const double y = gain_ * x + a1_ * y1_ + a2_ * y2_;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double a1_ = 0, a2_ = 0, gain_ = 1, y1_ = 0, y2_ = 0;
};

// Harmonic weights of the note voices.
constexpr std::array<double, 6> kBrass = {1.0, 0.5, 0.33, 0.25, 0.2, 0.12};
constexpr std::array<double, 3> kSoft = {1.0, 0.2, 0.05};
constexpr std::array<double, 4> kTrombone = {1.0, 0.45, 0.25, 0.12};

double square(double phase) {
    return std::sin(phase) >= 0 ? 1.0 : -1.0;
}

// Raised-cosine fades at both ends, then the peak brought to kPeak.
std::vector<float> finish(Buffer b, double fade_in, double fade_out) {
    const size_t n = b.size();
    const size_t in = std::min(n, static_cast<size_t>(fade_in * kRate));
    const size_t out = std::min(n, static_cast<size_t>(fade_out * kRate));
    for (size_t i = 0; i < in; ++i) b[i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / in);
    for (size_t i = 0; i < out; ++i) b[n - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / out);
    double peak = 0;
    for (double v : b) peak = std::max(peak, std::abs(v));
    const double scale = peak > 0 ? kPeak / peak : 0.0;
    std::vector<float> samples(n);
    for (size_t i = 0; i < n; ++i) samples[i] = static_cast<float>(b[i] * scale);
    return samples;
}

// A short bright tick.
std::vector<float> click(Buffer b) {
    Noise noise(11);
    add_partial(b, 0, 1800, 1.0, 90, 0.0008);
    add_partial(b, 0, 3850, 0.4, 160, 0.0008);
    add_noise_burst(b, noise, 0, 0.01, 0.5, 600, 3000, true);
    return finish(std::move(b), 0.001, 0.006);
}

// Two bright bell notes, the second a fifth above; both ring on.
std::vector<float> clue_collected(Buffer b) {
    for (auto [start, freq] : {std::pair{0.0, 1318.51}, std::pair{0.11, 1975.53}}) {
        add_partial(b, start, freq, 1.0, 6, 0.002);
        add_partial(b, start, freq * 2.0, 0.35, 11, 0.002);
        add_partial(b, start, freq * 3.0, 0.15, 18, 0.002);
    }
    return finish(std::move(b), 0.002, 0.03);
}

// A harsh low buzz: two detuned squares beating against each other.
std::vector<float> lie_buzzer(Buffer b) {
    const size_t n = b.size();
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.5 * square(kTwoPi * 98.0 * t) + 0.5 * square(kTwoPi * 104.0 * t);
        v += 0.25 * square(kTwoPi * 49.0 * t);
        b[i] = std::tanh(1.5 * v);
    }
    return finish(std::move(b), 0.005, 0.06);
}

// A soft rising two-tone: C then the G above.
std::vector<float> truth_chime(Buffer b) {
    add_note(b, {.start = 0.0, .length = 0.2, .freq = 523.25, .attack = 0.008, .release = 0.04}, kSoft);
    add_note(b, {.start = 0.18, .length = 0.62, .freq = 783.99, .attack = 0.01, .release = 0.45}, kSoft);
    return finish(std::move(b), 0.004, 0.02);
}

// A thud: a low sine falling in pitch under a short dull burst of noise.
std::vector<float> blow(Buffer b) {
    Noise noise(23);
    add_sweep(b, 0, 160, 45, 0.25, 1.0, 9);
    add_noise_burst(b, noise, 0, 0.05, 0.6, 60, 1200);
    return finish(std::move(b), 0.002, 0.03);
}

// A voice-like "uh": a falling glottal buzz through three vowel formants.
std::vector<float> grunt(Buffer b) {
    Noise noise(37);
    Resonator f1(550, 90), f2(950, 110), f3(2400, 170);
    double phase = 0;
    const size_t n = b.size();
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double pitch = 125.0 * std::pow(85.0 / 125.0, t / 0.45) * (1.0 + 0.01 * noise.next());
        phase += pitch / kRate;
        phase -= std::floor(phase);
        const double source = (1.0 - 2.0 * phase) + 0.08 * noise.next();  // falling saw and breath
        const double voice = f1.process(source) + 0.6 * f2.process(source) + 0.2 * f3.process(source);
        double env = t < 0.025 ? t / 0.025 : 1.0;
        if (t > 0.15) env *= std::exp(-(t - 0.15) * 7.0);
        b[i] = voice * env;
    }
    return finish(std::move(b), 0.003, 0.04);
}

// The bars falling on their rails, then landing: a rattling scrape that grows as they speed
// up, and at kJailBarsLand (when the scene's drop of the bars ends) a low thud, the clang of
// struck bars (inharmonic partials) and the bars rattling to rest.
std::vector<float> jail_bars(Buffer b) {
    Noise noise(41);
    const double land = kJailBarsLand;
    // The fall: clatter ticks against the rails, closer together and louder as the bars
    // accelerate, over a bright scrape.
    double t = 0.01;
    while (t < land - 0.01) {
        const double speed = t / land;  // the drop eases in: its speed grows with time
        const double level = 0.15 + 0.5 * speed * speed;
        const double freq = 2100.0 * noise.range(0.93, 1.07);
        add_partial(b, t, freq, level, 70, 0.0005, 0.05);
        add_partial(b, t, freq * 2.756, level * 0.5, 90, 0.0005, 0.05);
        add_noise_burst(b, noise, t, 0.003, level, 900, 5000, true);
        t += 0.045 - 0.03 * speed + noise.range(0.0, 0.006);
    }
    const size_t landed = index_at(b, land);
    double low = 0;
    for (size_t i = 0; i < landed; ++i) {
        const double u = static_cast<double>(i) / kRate / land;
        const double x = noise.next();
        low += 0.35 * (x - low);
        b[i] += (x - low) * (0.05 + 0.2 * u * u);  // the scrape, high-passed
    }
    // The landing.
    add_sweep(b, land, 120, 50, 0.15, 0.9, 14);
    add_noise_burst(b, noise, land, 0.03, 0.9, 120, 3000);
    const double ratios[] = {1.0, 2.756, 5.404, 8.933, 13.34};
    const double amps[] = {1.0, 0.8, 0.6, 0.45, 0.3};
    const double decays[] = {4.0, 5.0, 7.0, 10.0, 14.0};
    for (double bar : {240.0, 253.0})  // two bars, slightly apart, beat as a gate does
        for (int k = 0; k < 5; ++k) add_partial(b, land, bar * ratios[k], amps[k] * 0.6, decays[k], 0.001);
    t = land + 0.07;
    while (t < 1.25) {
        const double level = 0.3 * std::exp(-4.0 * (t - land));
        const double freq = 1200.0 * noise.range(0.9, 1.1);
        add_partial(b, t, freq, level, 40, 0.0005, 0.15);
        add_partial(b, t, freq * 2.756, level * 0.6, 55, 0.0005, 0.15);
        add_noise_burst(b, noise, t, 0.004, level * 0.8, 800, 4000, true);
        t += noise.range(0.03, 0.08);
    }
    return finish(std::move(b), 0.002, 0.1);
}

// A rising arpeggio up to the high C, which holds.
std::vector<float> win(Buffer b) {
    const double freqs[] = {523.25, 659.26, 783.99};
    for (int k = 0; k < 3; ++k)
        add_note(b, {.start = 0.11 * k, .length = 0.14, .freq = freqs[k], .release = 0.04}, kBrass);
    add_note(b,
             {.start = 0.33,
              .length = 0.77,
              .freq = 1046.5,
              .attack = 0.015,
              .release = 0.25,
              .vibrato_rate = 5.5,
              .vibrato_depth = 0.004},
             kBrass);
    return finish(std::move(b), 0.002, 0.02);
}

// Four descending tones, the last long, sagging and wavering.
std::vector<float> fail(Buffer b) {
    const double freqs[] = {392.0, 369.99, 349.23};
    for (int k = 0; k < 3; ++k)
        add_note(b, {.start = 0.25 * k, .length = 0.23, .freq = freqs[k], .attack = 0.02, .release = 0.06},
                 kTrombone);
    add_note(b,
             {.start = 0.75,
              .length = 0.55,
              .freq = 329.63,
              .attack = 0.02,
              .release = 0.2,
              .vibrato_rate = 6,
              .vibrato_depth = 0.015,
              .glide = 0.96},
             kTrombone);
    return finish(std::move(b), 0.003, 0.02);
}

// A high, quick ping: a short blip leaping to a ringing high E.
std::vector<float> coin(Buffer b) {
    add_partial(b, 0, 1975.53, 0.7, 10, 0.001, 0.055);
    add_partial(b, 0.05, 2637.02, 1.0, 14, 0.001);
    add_partial(b, 0.05, 5274.04, 0.25, 25, 0.001);
    return finish(std::move(b), 0.001, 0.02);
}

// Three quick pick-up notes into a held C major chord.
std::vector<float> fanfare(Buffer b) {
    const double pickup[] = {392.0, 523.25, 659.26};
    for (int k = 0; k < 3; ++k)
        add_note(b, {.start = 0.07 * k, .length = 0.09, .freq = pickup[k], .attack = 0.008, .release = 0.03},
                 kBrass);
    for (double f : {523.25, 659.26, 783.99, 1046.5})
        add_note(b,
                 {.start = 0.22,
                  .length = 0.78,
                  .freq = f,
                  .attack = 0.02,
                  .release = 0.3,
                  .vibrato_rate = 5.0,
                  .vibrato_depth = 0.003},
                 kBrass);
    return finish(std::move(b), 0.002, 0.02);
}

// A mains buzz that stutters on and off, shot through with sharp sparks.
std::vector<float> electric_crackle(Buffer b) {
    Noise noise(53);
    const size_t n = b.size();
    double gate = 1.0;
    double gate_until = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (t >= gate_until) {
            gate = noise.range(0.2, 1.0);
            gate_until = t + noise.range(0.02, 0.06);
        }
        const double saw = 2.0 * (t * 120.0 - std::floor(t * 120.0)) - 1.0;
        b[i] = gate * (0.35 * saw + 0.2 * square(kTwoPi * 240.0 * t));
    }
    double t = 0;
    while (t < 0.85) {
        add_noise_burst(b, noise, t, noise.range(0.002, 0.006), noise.range(0.35, 0.8), 900, 2500, true);
        t += noise.range(0.005, 0.03);
    }
    return finish(std::move(b), 0.005, 0.06);
}

// Each synthesiser fills the silent buffer of its clip's length.
using Synth = std::vector<float> (*)(Buffer);

struct ClipEntry {
    SoundKind kind;
    std::string_view name;
    double seconds;  // the clip's length, known without making it
    Synth synth;
};

constexpr ClipEntry kClips[] = {
    {SoundKind::Click, "click", 0.06, click},
    {SoundKind::ClueCollected, "clue_collected", 0.7, clue_collected},
    {SoundKind::LieBuzzer, "lie_buzzer", 0.7, lie_buzzer},
    {SoundKind::TruthChime, "truth_chime", 0.8, truth_chime},
    {SoundKind::Blow, "blow", 0.35, blow},
    {SoundKind::Grunt, "grunt", 0.45, grunt},
    {SoundKind::JailBars, "jail_bars", 1.45, jail_bars},
    {SoundKind::Win, "win", 1.1, win},
    {SoundKind::Fail, "fail", 1.3, fail},
    {SoundKind::Coin, "coin", 0.28, coin},
    {SoundKind::Fanfare, "fanfare", 1.0, fanfare},
    {SoundKind::ElectricCrackle, "electric_crackle", 0.9, electric_crackle},
};

const ClipEntry& entry(SoundKind kind) {
    for (const ClipEntry& e : kClips)
        if (e.kind == kind) return e;
    return kClips[0];
}

}  // namespace

std::string_view sound_clip_name(SoundKind kind) {
    return entry(kind).name;
}

std::shared_ptr<const engine::AudioClip> make_sound_clip(SoundKind kind) {
    const ClipEntry& e = entry(kind);
    return engine::AudioClip::make_deferred(std::string(e.name), frames_in(e.seconds),
                                            [&e] { return e.synth(blank(e.seconds)); });
}

std::vector<std::shared_ptr<const engine::AudioClip>> make_sound_clips() {
    std::vector<std::shared_ptr<const engine::AudioClip>> clips;
    for (SoundKind kind : kSoundKinds) clips.push_back(make_sound_clip(kind));
    return clips;
}

std::shared_ptr<const engine::AudioClip> sound_clip(engine::Assets& assets, SoundKind kind) {
    if (auto clip = assets.audio_clip(sound_clip_name(kind))) return clip;
    return assets.add(make_sound_clip(kind));
}

std::vector<std::shared_ptr<const engine::AudioClip>> unmade_sound_clips(const engine::Assets& assets) {
    std::vector<std::shared_ptr<const engine::AudioClip>> clips;
    for (const std::string& name : assets.audio_clip_names())
        if (auto clip = assets.audio_clip(name); clip && !clip->synthesised()) clips.push_back(std::move(clip));
    return clips;
}

void synthesise_sound_clips(const std::vector<std::shared_ptr<const engine::AudioClip>>& clips) {
    // Side by side: each clip is made from its own numbers alone. A few workers share them
    // (every thread costs memory).
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < clips.size(); i = next++) (void)clips[i]->samples();
    };
    const size_t workers = std::min<size_t>({3, clips.size(), std::max(1u, std::thread::hardware_concurrency())});
    std::vector<std::future<void>> running;
    for (size_t w = 1; w < workers; ++w) running.push_back(std::async(std::launch::async, work));
    work();
    for (auto& r : running) r.get();
}

void add_sound_manager_sources(engine::GameObject& holder, Sound_Manager& manager) {
    struct Binding {
        Sound_Manager::Source Sound_Manager::*field;
        const char* name;
        SoundKind kind;
        float volume;  // evens out loudness: the square buzz and the long tones are dense
    };
    const Binding bindings[] = {
        {&Sound_Manager::BTN_click, "BTN_click", SoundKind::Click, 1.0f},
        {&Sound_Manager::Collect_Clue, "Collect_Clue", SoundKind::ClueCollected, 1.0f},
        {&Sound_Manager::lying_Sound, "lying_Sound", SoundKind::LieBuzzer, 0.6f},
        {&Sound_Manager::not_Lying_Sound, "not_Lying_Sound", SoundKind::TruthChime, 0.85f},
        {&Sound_Manager::character_Hit_Sound, "character_Hit_Sound", SoundKind::Grunt, 1.0f},
        {&Sound_Manager::jail_Bar_Shutdown, "jail_Bar_Shutdown", SoundKind::JailBars, 1.0f},
        {&Sound_Manager::lvl_Win_Sound, "lvl_Win_Sound", SoundKind::Win, 0.9f},
        {&Sound_Manager::lvl_Fail_Sound, "lvl_Fail_Sound", SoundKind::Fail, 0.8f},
        {&Sound_Manager::Money_Sound, "Money_Sound", SoundKind::Coin, 1.0f},
        {&Sound_Manager::congratulation_Sound, "congratulation_Sound", SoundKind::Fanfare, 1.0f},
        {&Sound_Manager::electric_Current_Sound, "electric_Current_Sound", SoundKind::ElectricCrackle, 1.0f},
        {&Sound_Manager::hit_Sound, "hit_Sound", SoundKind::Blow, 1.0f},
    };
    engine::World& world = holder.world();
    for (const Binding& b : bindings) {
        engine::GameObject* child = world.create(b.name, &holder);
        manager.*b.field = child->add<engine::AudioSource>(sound_clip(world.assets(), b.kind), b.volume);
    }
}

}  // namespace content
