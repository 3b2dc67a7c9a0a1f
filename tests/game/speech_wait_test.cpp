/*
 * Exercises the wait that follows a spoken line: a test starts a line with SpeakLineIfSoundOn,
 * then polls IsSpeechWaitOver while it steps the world. The wait can end through a done or error
 * notice, which the tests deliver by hand, through the sound preference, or through a time bound
 * that leaves a line in the log. Each test calls build first, because it creates the managers and
 * runs past the engine's start delay.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/memory_prefs.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/services/speech.hpp"
#include "engine/world.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/fixture/speech_world.hpp"
#include "game/speech/speech_wait.hpp"
#include "game/speech/text_to_speech_manager.hpp"

using engine::RecordingSpeech;

namespace {

// The id expected on a recorded utterance. Different lines share it, so a notice cannot tell which
// line it belongs to.
constexpr const char* kId = "test-utteranceId";
constexpr const char* kSound = "Sound_Volume";
const std::string kQuestion = "Where were you last night?";

class SpeechWaitTest : public fixture::SpeechWorldTest {
protected:
    void SetUp() override {
        SpeechWorldTest::SetUp();
        prefs_->set_float(kSound, 1.0f);
    }

    // The managers a spoken line needs; `initialised`: the service has reported ready.
    void build(bool speechManager, bool initialised, bool gameManager = true) {
        // Without a game manager, game is not set here, so a test built that way must not go
        // through it.
        if (gameManager) game = world->create("ZEV_GameManager")->add<ZEV_GameManager>();
        if (speechManager) tts = world->create("TextToSpeechManager")->add<TextToSpeechManager>();
        world->step_seconds(TextToSpeechManager::START_ENGINE_DELAY + 0.05);
        if (initialised) speech().deliver_init(engine::kSpeechSuccess);
        world->step();
    }

    // Frames until the wait is over, at most `limit` seconds; the seconds it took.
    double wait(double limit) {
        // The condition is checked before the first step, so a wait that is already over takes 0
        // s. Reaching the limit returns as well, so callers must still ask IsSpeechWaitOver.
        const double start = world->time();
        while (!IsSpeechWaitOver() && world->time() - start < limit) world->step();
        return world->time() - start;
    }

    // A wait ended by its bound looks the same to IsSpeechWaitOver as one ended by a notice; this
    // log line tells them apart.
    int bound_lines() const {
        auto lines = log().all();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("no end of speech after") != std::string::npos;
        }));
    }
};

// Lines that cannot be spoken are over at once, whatever the flag said before.
TEST_F(SpeechWaitTest, ALineThatCannotBeSpokenIsOverAtOnce) {
    struct Case {
        const char* name;
        bool speechManager;
        bool initialised;
        float sound;
    };
    const Case cases[] = {
        {"no speech manager", false, false, 1.0f},
        {"service not initialised", true, false, 1.0f},
        {"sound off", true, true, 0.0f},
        {"sound neither on nor off", true, true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Repeats the set-up gtest has already run once, which also puts the volume back to 1
        // after a case that lowered it.
        SetUp();
        build(c.speechManager, c.initialised);
        prefs_->set_float(kSound, c.sound);
        // Despite the name, false is the waiting state, so a refused line must count as over even
        // from there.
        game->isTTSRunning = false;
        EXPECT_FALSE(SpeakLineIfSoundOn(kQuestion));
        EXPECT_TRUE(IsSpeechWaitOver());
        EXPECT_TRUE(speech().spoken().empty());
    }
}

TEST_F(SpeechWaitTest, ASpokenLineWaitsForItsDoneNotice) {
    build(true, true);
    game->isTTSRunning = true;  // left over from an earlier line
    EXPECT_TRUE(SpeakLineIfSoundOn(kQuestion));
    EXPECT_EQ(speech().spoken(), (std::vector<RecordingSpeech::Utterance>{{kQuestion, kId}}));
    world->step_seconds(2.0);
    EXPECT_FALSE(IsSpeechWaitOver());
    speech().deliver_done(kId);
    EXPECT_TRUE(IsSpeechWaitOver());

    // Its bound comes and goes without a word.
    world->step_seconds(TextToSpeechManager::SpeechWaitBound(kQuestion));
    EXPECT_EQ(bound_lines(), 0);
}

TEST_F(SpeechWaitTest, AnErrorNoticeEndsTheWait) {
    build(true, true);
    EXPECT_TRUE(SpeakLineIfSoundOn(kQuestion));
    world->step();
    EXPECT_FALSE(IsSpeechWaitOver());
    speech().deliver_error(kId);
    EXPECT_TRUE(IsSpeechWaitOver());
}

TEST_F(SpeechWaitTest, NoDoneNoticeEndsTheWaitAtTheBound) {
    build(true, true);
    EXPECT_TRUE(SpeakLineIfSoundOn(kQuestion));
    const double bound = TextToSpeechManager::SpeechWaitBound(kQuestion);
    world->step_seconds(bound - 0.05);
    EXPECT_FALSE(IsSpeechWaitOver());
    // The step above stopped 0.05 s short of the bound; one frame of tolerance covers where the
    // bound falls between frames.
    EXPECT_NEAR(wait(1.0), 0.05, 1.0 / 60 + 1e-9);
    EXPECT_TRUE(IsSpeechWaitOver());
    EXPECT_EQ(bound_lines(), 1);
}

TEST_F(SpeechWaitTest, AnEarlierLinesBoundDoesNotEndALaterLine) {
    build(true, true);
    const std::string first = "Yes.";    // bound: the minimum, 4 s
    const std::string second(100, 'a');  // bound: 15 s
    EXPECT_TRUE(SpeakLineIfSoundOn(first));
    speech().deliver_done(kId);
    world->step_seconds(3.0);
    EXPECT_TRUE(SpeakLineIfSoundOn(second));
    // The second line starts at 3 s, so this reaches 4.5 s, beyond the first bound at 4 s. The
    // second bound is due at 18 s, which leaves 13.5 s.
    world->step_seconds(1.5);  // past the first line's bound
    EXPECT_FALSE(IsSpeechWaitOver());
    EXPECT_EQ(bound_lines(), 0);
    const double waited = wait(20.0);
    EXPECT_NEAR(waited, TextToSpeechManager::SpeechWaitBound(second) - 1.5, 1.0 / 60 + 1e-6);
    EXPECT_EQ(bound_lines(), 1);
}

TEST_F(SpeechWaitTest, ADoneNoticeBeforeSpeakReturnsStillEndsTheWait) {
    speech().set_auto_reply(RecordingSpeech::AutoReply::Done);
    build(true, false);  // initialise() already reported ready
    game->isTTSRunning = false;
    // The notice arrives inside this call, so the flag must be set to waiting before the service
    // speaks; set afterwards, it would wipe out the notice.
    EXPECT_TRUE(SpeakLineIfSoundOn(kQuestion));
    EXPECT_TRUE(IsSpeechWaitOver());
}

TEST_F(SpeechWaitTest, SoundOffEndsAWaitThatIsStillRunning) {
    build(true, true);
    EXPECT_TRUE(SpeakLineIfSoundOn(kQuestion));
    EXPECT_FALSE(IsSpeechWaitOver());
    prefs_->set_float(kSound, 0.0f);
    // No frame passes after the change, so the check itself has to read the preference.
    EXPECT_TRUE(IsSpeechWaitOver());
}

TEST_F(SpeechWaitTest, WithoutAGameManagerNothingIsWaitedFor) {
    build(true, true, /*gameManager=*/false);
    EXPECT_TRUE(SpeakLineIfSoundOn(kQuestion));
    EXPECT_TRUE(IsSpeechWaitOver());
    EXPECT_EQ(speech().spoken().size(), 1u);
}

// The interrogation's loop of lines, with the done notices sent from the service's thread.
TEST_F(SpeechWaitTest, ThreadedLinesEndWhenDoneComesFromAnotherThread) {
    build(true, true);
    constexpr int kLines = 40;
    std::atomic<int> spoken{0};
    std::atomic<bool> quit{false};
    std::thread service([&] {
        int answered = 0;
        while (answered < kLines && !quit) {
            // Answers only lines already counted as spoken, one notice for each, so no notice runs
            // ahead of its line.
            if (spoken > answered) {
                speech().deliver_done(kId);
                ++answered;
            }
            std::this_thread::yield();
        }
    });
    int ended = 0;
    for (int line = 0; line < kLines; ++line) {
        ASSERT_TRUE(SpeakLineIfSoundOn("Line " + std::to_string(line)));
        ++spoken;
        // Ends by the done notice or, if that thread is slow, by the bound: never hangs.
        wait(TextToSpeechManager::SpeechWaitBound("Line 00") + 0.1);
        if (IsSpeechWaitOver()) ++ended;
    }
    // Releases the service thread even if it has not answered every line; otherwise join could
    // block.
    quit = true;
    service.join();
    EXPECT_EQ(ended, kLines);
}

}  // namespace
