/*
 * Drives the espeak-ng speech service from start-up to shutdown and checks the notices it sends
 * against the audio that reaches the mixer. A recorder turns the listener's callbacks into one
 * ordered list of strings, which the tests wait on or compare whole. Most of the tests use a
 * fixture whose own thread plays the audio device by pulling blocks from the mixer, since a line
 * is reported done after its samples have been consumed. The last test moves the mixing to a
 * second thread while a third keeps subscribing and unsubscribing. Tests that need a working
 * engine wait for its init notice first and skip if it reports failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/audio/mixer.hpp"
#include "engine/audio/null_audio_output.hpp"
#include "engine/services/speech.hpp"
#include "platform/speech/espeak_speech.hpp"

namespace {

using platform::EspeakSpeech;

const std::string kShort = "Where were you last night?";
const std::string kLong =
    "I was at home all evening, reading by the window, and I did not hear a thing until the police "
    "knocked on my door long after midnight.";

// Only a service that never answers makes a test wait this long; it then fails instead of hanging.
constexpr auto kHangGuard = std::chrono::seconds(60);

// Every notice as "kind:value", in arrival order, from whatever thread it came.
class Notices {
public:
    // The callbacks capture this object, so it must stay alive until the listener is unsubscribed
    // or the speech service is gone.
    engine::SpeechListener listener() {
        engine::SpeechListener l;
        l.on_init = [this](int s) { add("init:" + std::to_string(s)); };
        l.on_locale_changed = [this](int s) { add("locale:" + std::to_string(s)); };
        l.on_start = [this](const std::string& id) { add("start:" + id); };
        l.on_done = [this](const std::string& id) { add("done:" + id); };
        l.on_error = [this](const std::string& id) { add("error:" + id); };
        return l;
    }
    // Returns a copy made under the lock, so the caller can compare it while other threads go on
    // adding notices.
    std::vector<std::string> all() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    bool has(const std::string& event) const {
        std::lock_guard lock(mutex_);
        return std::find(events_.begin(), events_.end(), event) != events_.end();
    }
    // The value of the first notice of this kind ("init", ...), waiting for it.
    std::string wait_first(const std::string& kind) {
        std::unique_lock lock(mutex_);
        std::string found;
        // The predicate scans from the oldest notice, so one that arrived before the call is found
        // without waiting. For kind "init", the entry "init:1" gives "1"; a timeout gives an empty
        // string, which matches no expected value.
        changed_.wait_for(lock, kHangGuard, [&] {
            for (const auto& e : events_)
                if (e.rfind(kind + ":", 0) == 0) {
                    found = e.substr(kind.size() + 1);
                    return true;
                }
            return false;
        });
        return found;
    }
    // Needed between two waits for the same kind, because wait_first would otherwise return the
    // older notice again.
    void clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

private:
    void add(std::string e) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(e));
        changed_.notify_all();
    }
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
};

class EspeakSpeechTest : public ::testing::Test {
protected:
    // Subscribing comes before ready() starts the engine, so the init notice cannot be missed.
    void SetUp() override { token_ = speech.subscribe(notices.listener()); }
    void TearDown() override {
        speech.unsubscribe(token_);
        speech.shutdown();
    }

    // Starts espeak-ng; false (and the test is skipped) where its data is not installed.
    bool ready() {
        speech.initialise();
        speech.start_engine("espeak-ng");
        const std::string status = notices.wait_first("init");
        if (status != std::to_string(engine::kSpeechSuccess)) {
            skip_reason = "espeak-ng does not run here (" + speech.engine_error() + ")";
            return false;
        }
        notices.clear();
        return true;
    }

    // Plays the mixer on the null output, a block at a time, until `done` holds.
    bool play_until(const std::function<bool()>& done) {
        const auto give_up = std::chrono::steady_clock::now() + kHangGuard;
        // The test thread stands in for the audio device here: without these pulls no samples are
        // consumed and a done notice would not come. The condition is checked before each block,
        // so nothing is played if it already holds.
        while (!done()) {
            if (std::chrono::steady_clock::now() > give_up) return false;
            out.advance_frames(1024);
            std::this_thread::yield();
        }
        return true;
    }
    bool play_until_notice(const std::string& event) {
        return play_until([&] { return notices.has(event); });
    }

    // The mixer is declared first because the output and the speech service are built on it, and
    // members are destroyed in reverse order. The notices are destroyed before the speech service,
    // which is why TearDown has to unsubscribe them.
    engine::Mixer mixer;
    engine::NullAudioOutput out{mixer};
    EspeakSpeech speech{mixer};
    Notices notices;
    std::string skip_reason;

private:
    int token_ = 0;
};

// GTEST_SKIP returns from the function it stands in, so this has to be a macro used directly in
// the test body; a helper function would skip only itself and let the test run on.
#define REQUIRE_ESPEAK()                           \
    do {                                           \
        if (!ready()) GTEST_SKIP() << skip_reason; \
    } while (0)

TEST_F(EspeakSpeechTest, SpeaksALineIntoTheMixerAndReportsDoneWhenItHasPlayed) {
    REQUIRE_ESPEAK();
    EXPECT_TRUE(speech.is_initialised());
    EXPECT_TRUE(speech.voice_data_available());
    // The frame count and the levels are taken afresh before speaking, so the checks below measure
    // this line alone.
    const auto before = out.frames_consumed();
    out.reset_levels();
    speech.speak(kShort, "q1");
    EXPECT_TRUE(speech.is_speaking());
    ASSERT_TRUE(play_until_notice("done:q1")) << "no done notice";
    EXPECT_EQ(notices.all(), (std::vector<std::string>{"start:q1", "done:q1"}));
    EXPECT_FALSE(speech.is_speaking());

    // The bounds are loose because the exact length depends on the voice. The frame check follows
    // from the length: a line of 2.0 seconds needs at least 2 * kSampleRate - 2 frames consumed
    // since the start.
    const double seconds = speech.last_utterance_seconds();
    EXPECT_GE(seconds, 0.3);
    EXPECT_LE(seconds, 5.0);
    // Done only once every sample has been played at the mixer's rate.
    EXPECT_GE(static_cast<double>(out.frames_consumed() - before), seconds * engine::Mixer::kSampleRate - 2);
    EXPECT_GT(out.peak(), 0.05f);
    EXPECT_GT(out.rms(), 0.001);
    EXPECT_EQ(mixer.active_voices(), 0u);
}

TEST_F(EspeakSpeechTest, UtterancesPlayOneAfterAnother) {
    REQUIRE_ESPEAK();
    speech.speak(kShort, "a");
    speech.speak("Nobody saw me.", "b");
    // Empty text still takes its turn in the queue and reports both start and done. Waiting for
    // its done notice therefore means the two lines before it have ended.
    speech.speak("", "empty");
    ASSERT_TRUE(play_until_notice("done:empty"));
    EXPECT_EQ(notices.all(), (std::vector<std::string>{"start:a", "done:a", "start:b", "done:b",
                                                       "start:empty", "done:empty"}));
}

TEST_F(EspeakSpeechTest, StopSilencesTheLineAndDropsTheQueue) {
    REQUIRE_ESPEAK();
    speech.speak(kLong, "long");
    speech.speak(kShort, "queued");
    ASSERT_TRUE(play_until_notice("start:long"));
    speech.stop();
    EXPECT_FALSE(speech.is_speaking());
    // Twenty seconds of audio give anything left over time to surface, then one more second is
    // measured and must be exactly silent. Neither the stopped line nor the queued one may add a
    // done or error notice.
    out.advance_frames(static_cast<std::uint64_t>(engine::Mixer::kSampleRate) * 20);
    out.reset_levels();
    out.advance_frames(engine::Mixer::kSampleRate);
    EXPECT_EQ(out.peak(), 0.0f);
    EXPECT_EQ(notices.all(), std::vector<std::string>{"start:long"});

    // Still usable afterwards.
    speech.speak(kShort, "after");
    ASSERT_TRUE(play_until_notice("done:after"));
    EXPECT_EQ(notices.all(), (std::vector<std::string>{"start:long", "start:after", "done:after"}));
}

TEST_F(EspeakSpeechTest, RateAndPitchChangeLaterLines) {
    REQUIRE_ESPEAK();
    // Waiting for done before reading the length ties the result to this line. Each call needs its
    // own id, because the notices are not cleared in between and an old done would end the wait at
    // once.
    auto length_at = [&](float rate, float pitch, const std::string& id) {
        speech.set_speech_rate(rate);
        speech.set_pitch(pitch);
        speech.speak(kShort, id);
        EXPECT_TRUE(play_until_notice("done:" + id));
        return speech.last_utterance_seconds();
    };
    const double normal = length_at(1.0f, 1.0f, "normal");
    const double fast = length_at(2.0f, 1.0f, "fast");
    const double slow = length_at(0.5f, 1.0f, "slow");
    const double high = length_at(1.0f, 2.0f, "high");
    // If the normal line took 2.0 seconds, the fast one must stay under 1.4, the slow one must
    // exceed 2.8, and the high one must fall between 1.6 and 2.4.
    EXPECT_LT(fast, normal * 0.7);
    EXPECT_GT(slow, normal * 1.4);
    EXPECT_NEAR(high, normal, normal * 0.2);  // pitch leaves the pace alone
}

TEST_F(EspeakSpeechTest, UsEnglishIsTheOnlyLocale) {
    REQUIRE_ESPEAK();
    speech.set_locale(engine::kLocaleUsEnglish);
    // An unsupported locale is answered with -1 and does not stop later lines from being spoken.
    speech.set_locale(7);
    speech.speak(kShort, "q");
    ASSERT_TRUE(play_until_notice("done:q"));
    EXPECT_EQ(notices.all(), (std::vector<std::string>{"locale:1", "locale:-1", "start:q", "done:q"}));
    EXPECT_TRUE(speech.voice_data_available());
}

TEST_F(EspeakSpeechTest, ShutdownEndsTheWorkerAndStartEngineBringsItBack) {
    REQUIRE_ESPEAK();
    speech.speak(kLong, "long");
    ASSERT_TRUE(play_until_notice("start:long"));
    speech.shutdown();
    EXPECT_FALSE(speech.is_speaking());
    // With no worker nothing can speak it: the error comes at once, on this thread.
    speech.speak(kShort, "late");
    EXPECT_EQ(notices.all(), (std::vector<std::string>{"start:long", "error:late"}));
    // Had the line cut off by shutdown still been in the mixer, this much audio would have let it
    // finish and add a third notice.
    out.advance_frames(static_cast<std::uint64_t>(engine::Mixer::kSampleRate) * 20);
    EXPECT_EQ(notices.all().size(), 2u);
    EXPECT_TRUE(speech.is_initialised());

    notices.clear();
    speech.start_engine("espeak-ng");
    EXPECT_EQ(notices.wait_first("init"), "1");
    speech.speak(kShort, "again");
    ASSERT_TRUE(play_until_notice("done:again"));
    EXPECT_EQ(notices.all(), (std::vector<std::string>{"init:1", "start:again", "done:again"}));
}

TEST(EspeakSpeechData, AMissingDataFolderFailsInitAndEveryLine) {
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("alibi-espeak-empty-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    const std::filesystem::path missing = empty / "not-there";
    // The folder that does not exist and the one that exists but holds nothing must fail in the
    // same way.
    for (const auto& dir : {missing, empty}) {
        SCOPED_TRACE(dir.string());
        engine::Mixer mixer;
        engine::NullAudioOutput out(mixer);
        Notices notices;
        EspeakSpeech speech(mixer, dir);
        speech.subscribe(notices.listener());
        speech.initialise();
        speech.start_engine("espeak-ng");
        EXPECT_EQ(notices.wait_first("init"), std::to_string(engine::kSpeechError));
        // Initialised means that the start-up attempt is over, not that it succeeded;
        // voice_data_available tells the two apart.
        EXPECT_TRUE(speech.is_initialised());
        EXPECT_FALSE(speech.voice_data_available());
        EXPECT_NE(speech.engine_error().find(dir.string()), std::string::npos) << speech.engine_error();
        // No frames are pulled in this test, so the error has to arrive without any audio being
        // played.
        speech.speak(kShort, "q");
        EXPECT_EQ(notices.wait_first("error"), "q");
        EXPECT_FALSE(speech.is_speaking());
        EXPECT_EQ(notices.all(), (std::vector<std::string>{"init:-1", "error:q"}));
        EXPECT_EQ(mixer.active_voices(), 0u);
    }
    std::filesystem::remove_all(empty);
}

// The audio side on its own thread, as in the window: lines are spoken, waited for and
// stopped from the main thread while another listener comes and goes.
TEST(EspeakSpeechThreaded, LinesAndStopsWhileAnotherThreadMixes) {
    engine::Mixer mixer;
    EspeakSpeech speech(mixer);
    Notices notices;
    const int token = speech.subscribe(notices.listener());
    speech.initialise();
    speech.start_engine("espeak-ng");
    if (notices.wait_first("init") != "1")
        GTEST_SKIP() << "espeak-ng does not run here: " << speech.engine_error();

    // The skip above must come before the threads start: leaving the test while a std::thread is
    // still joinable ends the whole program. For the same reason the checks up to the joins are
    // EXPECT, which carries on, and not ASSERT, which returns.
    std::atomic<bool> quit{false};
    std::thread audio([&] {
        // Paced like a device, about ten times faster than real time.
        engine::NullAudioOutput out(mixer);
        while (!quit) {
            out.advance_frames(512);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::thread churn([&] {
        while (!quit) {
            // This listener has no callbacks set, so notices sent while it is subscribed must cope
            // with empty ones.
            const int t = speech.subscribe({});
            (void)speech.is_speaking();
            speech.unsubscribe(t);
            std::this_thread::yield();
        }
    });

    for (int i = 0; i < 3; ++i) {
        const std::string id = "line" + std::to_string(i);
        speech.speak("Line number " + std::to_string(i) + ".", id);
        EXPECT_EQ(notices.wait_first("done"), id);
        // Without this the next round would find the previous line's done notice and fail on its
        // id.
        notices.clear();
    }
    std::string veryLong;  // long enough that it cannot end before the stop below
    for (int i = 0; i < 8; ++i) veryLong += kLong + " ";
    speech.speak(veryLong, "stopped");
    EXPECT_EQ(notices.wait_first("start"), "stopped");
    speech.stop();
    speech.speak(kShort, "last");
    // The first done being "last" also shows that the stopped line never reported one.
    EXPECT_EQ(notices.wait_first("done"), "last");
    quit = true;
    // Both threads use the mixer or the speech service, so they are joined before shutdown and
    // before those objects go out of scope.
    audio.join();
    churn.join();
    speech.shutdown();
    speech.unsubscribe(token);

    EXPECT_EQ(notices.all(), (std::vector<std::string>{"start:stopped", "start:last", "done:last"}));
}

}  // namespace
