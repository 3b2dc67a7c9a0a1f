// Speech is done when its last sample has been played, not when espeak-ng has finished
// synthesising it: the line is synthesised long before it has been heard.

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/mixer.hpp"
#include "engine/audio/null_audio_output.hpp"
#include "engine/services/speech.hpp"
#include "platform/desktop/audio/sdl_audio_output.hpp"
#include "platform/speech/espeak_speech.hpp"

namespace {

using platform::EspeakSpeech;

const std::string kLine = "I was at home all evening.";
constexpr auto kHangGuard = std::chrono::seconds(60);

// The notices of one utterance and the end-of-synthesis marker. The done notice comes on the
// mixing thread; `at_done` runs there, inside the mix that played the last sample.
class Timeline {
public:
    std::function<void()> at_done;

    engine::SpeechListener listener() {
        engine::SpeechListener l;
        l.on_init = [this](int status) { set(init_, status == engine::kSpeechSuccess ? 1 : -1); };
        l.on_locale_changed = [this](int) { set(synthesised_, 1); };
        l.on_done = [this](const std::string&) {
            if (at_done) at_done();
            set(done_, 1);
        };
        l.on_error = [this](const std::string&) { set(done_, -1); };
        return l;
    }
    bool engine_runs() { return wait(init_) == 1; }
    bool wait_synthesised() { return wait(synthesised_) == 1; }
    bool wait_done() { return wait(done_) == 1; }
    bool done() const {
        std::lock_guard lock(mutex_);
        return done_ != 0;
    }

private:
    void set(int& what, int value) {
        std::lock_guard lock(mutex_);
        what = value;
        changed_.notify_all();
    }
    int wait(const int& what) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kHangGuard, [&] { return what != 0; });
        return what;
    }
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int init_ = 0, synthesised_ = 0, done_ = 0;
};

class SpeechTiming : public ::testing::Test {
protected:
    void SetUp() override {
        token_ = speech.subscribe(timeline.listener());
        speech.initialise();
        speech.start_engine("espeak-ng");
        if (!timeline.engine_runs()) GTEST_SKIP() << "espeak-ng does not run here: " << speech.engine_error();
    }
    void TearDown() override {
        speech.shutdown();
        speech.unsubscribe(token_);
    }

    // Speaks the line and waits, mixing nothing, until espeak-ng has synthesised all of it.
    // The worker takes requests in order, so the locale notice that follows the line comes
    // only once the line's synthesis has ended and its stream is complete.
    void speak_and_wait_for_synthesis() {
        speech.speak(kLine, "line");
        speech.set_locale(engine::kLocaleUsEnglish);
        ASSERT_TRUE(timeline.wait_synthesised()) << "espeak-ng never finished the line";
        ASSERT_FALSE(timeline.done()) << "done before a single sample was played";
        ASSERT_TRUE(speech.is_speaking());
        ASSERT_GT(speech.last_utterance_seconds(), 0.5);
    }

    // Output frames that hold the whole line at the mixer's rate (a fraction rounds up).
    std::uint64_t line_frames() const {
        return static_cast<std::uint64_t>(
            std::ceil(speech.last_utterance_seconds() * engine::Mixer::kSampleRate - 1e-6));
    }

    engine::Mixer mixer;
    EspeakSpeech speech{mixer};
    Timeline timeline;

private:
    int token_ = 0;
};

// On the simulated clock: one frame short of the line, still speaking; its last frame, done.
TEST_F(SpeechTiming, DoneComesWithTheLastSampleNotWithTheEndOfSynthesis) {
    speak_and_wait_for_synthesis();
    engine::NullAudioOutput out(mixer);
    const std::uint64_t frames = line_frames();
    out.advance_frames(frames - 1);
    EXPECT_FALSE(timeline.done()) << "done with a frame of the line still to play";
    EXPECT_TRUE(speech.is_speaking());
    EXPECT_GT(out.peak(), 0.05f) << "the line is audible in the mix";
    out.advance_frames(1);
    EXPECT_TRUE(timeline.done()) << "not done after all " << frames << " frames";
    EXPECT_FALSE(speech.is_speaking());
}

// Through the device, on SDL's audio thread: the notice comes in the callback that pulls the
// line's last frame, not a callback earlier or later.
TEST_F(SpeechTiming, ThreadedDeviceReportsDoneInTheCallbackThatPlaysTheLastFrame) {
    speak_and_wait_for_synthesis();
    std::atomic<const platform::SdlAudioOutput*> device{nullptr};
    std::atomic<std::uint64_t> pulled_before_done{0};
    std::atomic<bool> device_known{false};
    // Set before the audio thread exists. The done needs the line's length in real time, so
    // the device is known by then; if it were not, the test says so.
    timeline.at_done = [&] {
        const platform::SdlAudioOutput* out = device.load();
        device_known = out != nullptr;
        if (out) pulled_before_done = out->frames_pulled();  // this callback's block is not counted yet
    };
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    std::string why;
    auto out = platform::SdlAudioOutput::open(mixer, &why);
    ASSERT_NE(out, nullptr) << why;
    device = out.get();
    const bool done = timeline.wait_done();
    const auto block = static_cast<std::uint64_t>(out->buffer_frames());
    const float peak = out->peak();
    out.reset();
    SDL_ResetHints();
    ASSERT_TRUE(done) << "no done notice from the device";
    ASSERT_TRUE(device_known);
    EXPECT_GT(peak, 0.05f) << "the line reached the device";

    const std::uint64_t frames = line_frames();
    EXPECT_LT(pulled_before_done.load(), frames) << "done a callback late";
    EXPECT_GE(pulled_before_done.load() + block, frames) << "done before the last frame was pulled";
}

}  // namespace
