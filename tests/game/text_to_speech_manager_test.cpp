/*
 * Drives the speech manager against a recorded speech service and checks what reaches its labels,
 * the log, the service and the game manager's flag. The helpers follow the manager's life: build
 * runs its start, start_engine passes the delay after which it subscribes, and init delivers the
 * readiness notice, and SpeakOut is accepted once they have run in that order. A done or error
 * notice works in two parts: the flag changes at once on the delivering thread, while the labels
 * follow in a later world step on the main thread. Checks on the flag therefore come before the
 * step, and checks on labels after it.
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
#include "engine/services/dispatcher.hpp"
#include "engine/services/speech.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/world.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/fixture/speech_world.hpp"
#include "game/speech/text_to_speech_manager.hpp"

using engine::Label;
using engine::RecordingSpeech;

namespace {

constexpr const char* kId = "test-utteranceId";
constexpr const char* kTag = "[TextToSpeechDemo]: ";

// Which of the manager's optional labels a scene binds.
struct Bindings {
    // One field stands for two labels: statusText gets the status line, and statuss the game
    // manager's flag written as True or False.
    bool status = true;  // statusText and statuss
    bool dataActivity = true;
    bool locale = true;
    bool pitch = true;
    bool rate = true;
    bool volume = true;
};

class TextToSpeechManagerTest : public fixture::SpeechWorldTest {
protected:
    Label* label(const std::string& name, engine::GameObject* parent) {
        // The label sits on its own child object, so a test can bind or leave out one label
        // without touching the others.
        return world->create(name, parent)->add<Label>();
    }

    // The speech manager (and, if asked, a game manager), started: initialise has been called.
    void build(Bindings b = {}, bool withGameManager = true) {
        // Without a game manager nothing is assigned to `game` here, so a test that passes false
        // must not use that pointer.
        if (withGameManager) game = world->create("ZEV_GameManager")->add<ZEV_GameManager>();
        engine::GameObject* holder = world->create("TextToSpeechManager");
        tts = holder->add<TextToSpeechManager>();
        // Labels are bound after the component is added but before the first step, so they are
        // already in place when the manager's start runs.
        if (b.status) {
            tts->statusText = label("statusText", holder);
            tts->statuss = label("statuss", holder);
        }
        if (b.dataActivity) tts->ttsDataActivityStatusText = label("ttsDataActivityStatusText", holder);
        if (b.locale) tts->localeText = label("localeText", holder);
        if (b.pitch) tts->pitchText = label("pitchText", holder);
        if (b.rate) tts->speechRateText = label("speechRateText", holder);
        if (b.volume) tts->volumeText = label("volumeText", holder);
        world->step();  // start
    }

    // Past the delayed engine start, with the handlers listening.
    void start_engine() { world->step_seconds(TextToSpeechManager::START_ENGINE_DELAY + 0.05); }

    // The service says it is ready and the main-thread part has run.
    void init(int status = engine::kSpeechSuccess) {
        // The notice alone marks the manager as initialised; the step after it is needed for the
        // labels, the log lines and the voice settings.
        speech().deliver_init(status);
        world->step();
    }

    // An unbound label reads differently from a bound one that was never written, which gives an
    // empty string. Tests rely on the two being distinct.
    std::string text(const engine::Ref<Label>& l) const { return l ? l->text() : "<unbound>"; }

    // The manager's own log lines, oldest first.
    std::vector<std::string> tagged_log() const {
        std::vector<std::string> lines;
        // A match at position 0 means the line begins with the tag, so lines from other parts of
        // the game, or with the tag further in, are left out.
        for (const std::string& line : log().all())
            if (line.rfind(kTag, 0) == 0) lines.push_back(line);
        return lines;
    }
    // Compares whole lines, so the caller passes the tag as well as the message.
    bool logged(const std::string& line) const {
        auto lines = tagged_log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(TextToSpeechManagerTest, StartsTheServiceThenTheEngineHalfASecondLater) {
    build();
    EXPECT_EQ(speech().initialise_calls(), 1);
    EXPECT_TRUE(speech().engines_started().empty());
    // The manager subscribes together with the delayed engine start. Notices delivered before that
    // have no listener, which is why the other tests call start_engine before init.
    EXPECT_EQ(speech().listener_count(), 0u);

    // start() ran in frame 1; the engine starts on the first frame at least 0.5 s after it.
    world->step_frames(29);
    EXPECT_TRUE(speech().engines_started().empty());
    // The thirtieth frame after start is the first to reach 0.5 s, as frames last about 1/60 s; 29
    // of them come to roughly 0.48 s.
    world->step();
    EXPECT_EQ(speech().engines_started(), std::vector<std::string>{"com.google.android.tts"});
    EXPECT_EQ(speech().listener_count(), 1u);
    EXPECT_EQ(speech().initialise_calls(), 1);
}

// The voice data line is logged even when its label is unbound, unlike the locale, pitch, rate and
// volume lines, which depend on their label.
TEST_F(TextToSpeechManagerTest, ShowsAndLogsWhetherVoiceDataIsAvailable) {
    struct Case {
        bool available;
        bool labelBound;
        const char* line;
    };
    const Case cases[] = {
        {true, true, "TTS Data Activity Status: Available"},
        {false, true, "TTS Data Activity Status: Not Available"},
        {false, false, "TTS Data Activity Status: Not Available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Called again by hand so that each row begins with a new world, service and log. The
        // exact log comparison below would fail if a line of the previous row were still there.
        SetUp();
        speech().set_voice_data_available(c.available);
        Bindings b;
        b.dataActivity = c.labelBound;
        build(b);
        start_engine();
        EXPECT_EQ(text(tts->ttsDataActivityStatusText), c.labelBound ? c.line : "<unbound>");
        // Comparing the whole list also proves that the line is written once and that nothing else
        // is logged under the tag up to the engine start.
        EXPECT_EQ(tagged_log(), std::vector<std::string>{std::string(kTag) + c.line});
    }
}

TEST_F(TextToSpeechManagerTest, SuccessfulInitSetsUsEnglishNormalPitchAndRate) {
    build();
    start_engine();
    // Drops the lines of the start-up, such as the voice data status, so that the list compared
    // below holds just what the init notice caused.
    log().take_new();
    init(1);
    EXPECT_EQ(text(tts->statusText), "Status: init speech service successful!");
    EXPECT_EQ(text(tts->localeText), "Locale: US");
    EXPECT_EQ(text(tts->pitchText), "Pitch: 1");
    EXPECT_EQ(text(tts->speechRateText), "Speech Rate: 1");
    EXPECT_EQ(speech().locales_set(), std::vector<int>{engine::kLocaleUsEnglish});
    EXPECT_EQ(speech().pitches_set(), std::vector<float>{1.0f});
    EXPECT_EQ(speech().rates_set(), std::vector<float>{1.0f});
    // The order counts: the status of the notice comes first, then locale, pitch and rate. A pitch
    // of 1.0f is printed as "1", without decimals.
    EXPECT_EQ(log().take_new(), (std::vector<std::string>{
                                    "[TextToSpeechDemo]: OnInit status: 1",
                                    "[TextToSpeechDemo]: Locale: US",
                                    "[TextToSpeechDemo]: Pitch: 1",
                                    "[TextToSpeechDemo]: Speech Rate: 1",
                                }));
}

// Success is status 1; zero, a negative value and a larger one are tried to show that the manager
// does not accept any nonzero or positive status.
TEST_F(TextToSpeechManagerTest, FailedInitSetsNoVoiceButStillCountsAsInitialised) {
    for (int status : {0, -1, 2}) {
        SCOPED_TRACE(status);
        SetUp();
        build();
        start_engine();
        init(status);
        EXPECT_EQ(text(tts->statusText), "Status: init speech service failed!");
        EXPECT_TRUE(logged(std::string(kTag) + "OnInit status: " + std::to_string(status)));
        EXPECT_TRUE(speech().locales_set().empty());
        EXPECT_TRUE(speech().pitches_set().empty());
        EXPECT_TRUE(speech().rates_set().empty());
        // The label is bound but was never written, hence empty and not "<unbound>".
        EXPECT_EQ(text(tts->localeText), "");
        // Later lines still go to the service.
        EXPECT_TRUE(tts->SpeakOut("Where were you?"));
        EXPECT_EQ(speech().spoken().size(), 1u);
    }
}

// A voice label doubles as a switch: the manager sets the locale, pitch or rate on the service if
// the matching label is bound, and otherwise leaves that setting alone. Binding one label at a
// time shows that the three do not depend on each other.
TEST_F(TextToSpeechManagerTest, UnboundVoiceLabelsLeaveTheEngineDefaults) {
    struct Case {
        const char* name;
        bool locale, pitch, rate;
    };
    const Case cases[] = {
        {"none", false, false, false},
        {"locale only", true, false, false},
        {"pitch only", false, true, false},
        {"rate only", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Bindings b;
        b.locale = c.locale;
        b.pitch = c.pitch;
        b.rate = c.rate;
        build(b);
        start_engine();
        init(1);
        EXPECT_EQ(speech().locales_set().size(), c.locale ? 1u : 0u);
        EXPECT_EQ(speech().pitches_set().size(), c.pitch ? 1u : 0u);
        EXPECT_EQ(speech().rates_set().size(), c.rate ? 1u : 0u);
        EXPECT_EQ(logged("[TextToSpeechDemo]: Locale: US"), c.locale);
        EXPECT_EQ(logged("[TextToSpeechDemo]: Pitch: 1"), c.pitch);
        EXPECT_EQ(logged("[TextToSpeechDemo]: Speech Rate: 1"), c.rate);
    }
}

TEST_F(TextToSpeechManagerTest, SpeakOutIsDroppedUntilTheServiceIsInitialised) {
    build();
    start_engine();
    log().take_new();
    // A dropped line leaves no trace: the call returns false, nothing is logged or spoken, and the
    // status label stays empty. The caller learns of it from the return value alone.
    EXPECT_FALSE(tts->SpeakOut("Where were you?"));
    EXPECT_TRUE(speech().spoken().empty());
    EXPECT_TRUE(log().take_new().empty());
    EXPECT_EQ(text(tts->statusText), "");
}

TEST_F(TextToSpeechManagerTest, SpeakOutSpeaksUnderTheOneUtteranceId) {
    build();
    start_engine();
    init(1);
    log().take_new();
    // Set before speaking because SpeakOut copies the flag's current value into statuss, where it
    // is expected as "True" below.
    game->isTTSRunning = true;
    EXPECT_TRUE(tts->SpeakOut("Where were you?"));
    EXPECT_TRUE(tts->SpeakOut("Who saw you?"));
    EXPECT_EQ(speech().spoken(),
              (std::vector<RecordingSpeech::Utterance>{{"Where were you?", kId}, {"Who saw you?", kId}}));
    EXPECT_EQ(log().take_new(),
              (std::vector<std::string>{
                  "[TextToSpeechDemo]: SpeakOut whatToSay: Where were you? utteranceId test-utteranceId",
                  "[TextToSpeechDemo]: SpeakOut whatToSay: Who saw you? utteranceId test-utteranceId",
              }));
    // No step is needed before this check: SpeakOut runs on the main thread and writes the labels
    // directly, unlike the notices.
    EXPECT_EQ(text(tts->statusText), "Status: Trying to speak...");
    EXPECT_EQ(text(tts->statuss), "True");

    // The ids cannot be told apart: the first done notice ends the wait for both.
    game->isTTSRunning = false;
    speech().deliver_done(kId);
    EXPECT_TRUE(game->isTTSRunning);  // set on the notifying thread, before any frame
    // One done notice has come for two utterances, so the service is still speaking although the
    // flag is already true. Whoever waits on the flag cannot assume silence.
    EXPECT_TRUE(speech().is_speaking());
    world->step();
    EXPECT_EQ(text(tts->statusText), "Status: Done Speech..._1");
    EXPECT_EQ(text(tts->statuss), "True");
}

// Runs one notice per row. A start notice shows "speaking..." or "Start Speech..." depending on
// whether the service is speaking at that moment, and done and error both set the flag, so a
// failed utterance ends the wait too.
TEST_F(TextToSpeechManagerTest, EachNoticeShowsAndLogsItsStatus) {
    struct Case {
        const char* name;
        bool speakFirst;
        // A plain function pointer is enough because the lambdas in the table capture nothing; one
        // that captured a variable would not convert.
        void (*deliver)(RecordingSpeech&);
        const char* status;
        const char* line;
        bool setsFlag;
    };
    const Case cases[] = {
        {"start while speaking", true, [](RecordingSpeech& s) { s.deliver_start(kId); },
         "Status: speaking...", "[TextToSpeechDemo]: OnStartSpeech utteranceId: test-utteranceId", false},
        {"start with nothing speaking", false, [](RecordingSpeech& s) { s.deliver_start(kId); },
         "Status: Start Speech...", "[TextToSpeechDemo]: OnStartSpeech utteranceId: test-utteranceId", false},
        {"done", true, [](RecordingSpeech& s) { s.deliver_done(kId); }, "Status: Done Speech..._1",
         "[TextToSpeechDemo]: OnDoneSpeech utteranceId: test-utteranceId", true},
        {"error", true, [](RecordingSpeech& s) { s.deliver_error(kId); }, "Status: Error Speech...",
         "[TextToSpeechDemo]: OnErrorSpeech utteranceId: test-utteranceId", true},
        {"locale changed", false, [](RecordingSpeech& s) { s.deliver_locale_changed(3); },
         "Status: Trying to speak...", "[TextToSpeechDemo]: OnSetLocale status: 3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        build();
        start_engine();
        init(1);
        if (c.speakFirst) {
            tts->SpeakOut("Where were you?");
        } else {
            // Writes a known status without speaking. The locale notice is expected to leave this
            // text as it is, which could not be seen on a label that had changed for another
            // reason.
            tts->UpdateStatus("Trying to speak...");
        }
        // Cleared just before the notice, so that a true value afterwards can come from that
        // notice alone.
        game->isTTSRunning = false;
        log().take_new();
        c.deliver(speech());
        EXPECT_EQ(game->isTTSRunning, c.setsFlag);
        // A single frame shows the status and stays well within the half second after which
        // "Waiting..." would replace it.
        world->step();
        EXPECT_EQ(text(tts->statusText), c.status);
        EXPECT_EQ(text(tts->statuss), c.setsFlag ? "True" : "False");
        EXPECT_EQ(log().take_new(), std::vector<std::string>{c.line});
    }
}

TEST_F(TextToSpeechManagerTest, StatusFallsBackToWaitingHalfASecondAfterTheLastEvent) {
    build();
    start_engine();
    init(1);  // arms the fallback
    // Just short of the half second; the next 0.1 s brings the total to about 0.55 s and past it.
    world->step_seconds(0.45);
    EXPECT_EQ(text(tts->statusText), "Status: init speech service successful!");
    world->step_seconds(0.1);
    EXPECT_EQ(text(tts->statusText), "Status: Waiting...");

    // A second event re-arms it: the first one's fallback does not cut the second's half second.
    tts->SpeakOut("Where were you?");
    speech().deliver_done(kId);
    world->step();
    world->step_seconds(0.3);
    speech().deliver_error(kId);
    world->step();
    world->step_seconds(0.3);  // 0.6 s after the done notice, 0.3 s after the error
    EXPECT_EQ(text(tts->statusText), "Status: Error Speech...");
    // Now about 0.55 s after the error, so the fallback armed by that second notice has run.
    world->step_seconds(0.25);
    EXPECT_EQ(text(tts->statusText), "Status: Waiting...");
}

TEST_F(TextToSpeechManagerTest, WorksWithNoLabelBound) {
    // The values go by position, in the order of the fields. A field added to Bindings later would
    // keep its default of true here and bind its label unless this list grows too.
    Bindings none{false, false, false, false, false, false};
    build(none);
    start_engine();
    init(1);
    EXPECT_TRUE(tts->SpeakOut("Where were you?"));
    game->isTTSRunning = false;
    // Both notices are delivered before any frame runs, and the log below shows them handled in
    // the order in which they came.
    speech().deliver_start(kId);
    speech().deliver_done(kId);
    // Long enough for the fallback to "Waiting..." to run as well, so that path is also exercised
    // without a status label.
    world->step_seconds(1.0);
    EXPECT_TRUE(game->isTTSRunning);
    tts->UpdateVolume(3);
    EXPECT_EQ(speech().spoken().size(), 1u);
    EXPECT_TRUE(speech().locales_set().empty());
    // Only the notices and the spoken line are logged: no label line, no volume line.
    EXPECT_EQ(tagged_log(),
              (std::vector<std::string>{
                  "[TextToSpeechDemo]: TTS Data Activity Status: Available",
                  "[TextToSpeechDemo]: OnInit status: 1",
                  "[TextToSpeechDemo]: SpeakOut whatToSay: Where were you? utteranceId test-utteranceId",
                  "[TextToSpeechDemo]: OnStartSpeech utteranceId: test-utteranceId",
                  "[TextToSpeechDemo]: OnDoneSpeech utteranceId: test-utteranceId",
              }));
}

// The flag belongs to the game manager, so without one the done notice has nothing to set. Its
// status text and log line must still appear, and statuss stays empty.
TEST_F(TextToSpeechManagerTest, DoneWithNoGameManagerChangesNoFlagAndStillShowsTheStatus) {
    build({}, /*withGameManager=*/false);
    start_engine();
    init(1);
    EXPECT_TRUE(tts->SpeakOut("Where were you?"));
    speech().deliver_done(kId);
    world->step();
    EXPECT_EQ(text(tts->statusText), "Status: Done Speech..._1");
    EXPECT_EQ(text(tts->statuss), "");  // no flag to show
    EXPECT_TRUE(logged("[TextToSpeechDemo]: OnDoneSpeech utteranceId: test-utteranceId"));
}

TEST_F(TextToSpeechManagerTest, PauseOnlyTouchesBroadcastsOnceInitialised) {
    build();
    start_engine();
    world->notify_pause(false);
    EXPECT_FALSE(speech().broadcasts_registered());  // before the init notice: nothing
    // Delivered directly and without a step, unlike in init: the mark that pause handling checks
    // is set by the notice itself. Resuming then registers the broadcasts, and pausing removes
    // them again.
    speech().deliver_init(1);
    world->notify_pause(false);
    EXPECT_TRUE(speech().broadcasts_registered());
    world->notify_pause(true);
    EXPECT_FALSE(speech().broadcasts_registered());
}

// UpdateVolume needs neither the engine nor the init notice, so both are left out. With the label
// unbound it does nothing that can be seen, not even a log line.
TEST_F(TextToSpeechManagerTest, VolumeIsShownAndLoggedOnlyWithItsLabel) {
    build();
    tts->UpdateVolume(3);
    EXPECT_EQ(text(tts->volumeText), "Volume: 3");
    EXPECT_TRUE(logged("[TextToSpeechDemo]: Volume: 3"));

    SetUp();
    Bindings b;
    b.volume = false;
    build(b);
    tts->UpdateVolume(3);
    EXPECT_FALSE(logged("[TextToSpeechDemo]: Volume: 3"));
}

TEST_F(TextToSpeechManagerTest, SpainIsNeverAvailable) {
    build();
    tts->SpeakUsingAvailableLocaleOnDevice();
    // The line is compared whole, so its spacing is part of what must match. The request ends in
    // this message and sets no locale on the service.
    EXPECT_TRUE(logged("[TextToSpeechDemo]: locale not set,SPAINlocale is  notavailable"));
    EXPECT_TRUE(speech().locales_set().empty());
}

TEST_F(TextToSpeechManagerTest, StopAndIsSpeakingAskTheService) {
    build();
    start_engine();
    init(1);
    EXPECT_FALSE(tts->IsSpeaking());
    tts->SpeakOut("Where were you?");
    // The answer comes from the service, which speaks from SpeakOut until it is stopped; no frame
    // has to run in between.
    EXPECT_TRUE(tts->IsSpeaking());
    tts->Stop();
    EXPECT_EQ(speech().stop_calls(), 1);
    EXPECT_FALSE(tts->IsSpeaking());
}

TEST_F(TextToSpeechManagerTest, TheFirstManagerStaysRegistered) {
    build();
    TextToSpeechManager* first = tts;
    world->create("Second")->add<TextToSpeechManager>();
    // Adding a second manager must not take over the registration, since other code reaches the
    // speech manager through it.
    EXPECT_EQ(TextToSpeechManager::instance.get(), first);
}

TEST_F(TextToSpeechManagerTest, DestroyUnsubscribesThenShutsDown) {
    build();
    start_engine();
    init(1);
    tts->SpeakOut("Where were you?");
    game->isTTSRunning = false;
    // After the step that follows, `tts` points to a destroyed object. The rest of the test
    // therefore uses static members and the service, never that pointer.
    world->destroy(&tts->object());
    world->step();
    EXPECT_EQ(speech().listener_count(), 0u);
    EXPECT_EQ(speech().shutdown_calls(), 1);
    EXPECT_FALSE(TextToSpeechManager::instance);

    // A notice after that reaches nobody: no flag, nothing queued, and the bound died too.
    speech().deliver_done(kId);
    EXPECT_FALSE(game->isTTSRunning);
    EXPECT_EQ(dispatcher().pending(), 0u);
    // The 15 characters give a bound of 3 + 0.12 * 15 = 4.8 s, so 5.8 s run here. A wait started
    // by SpeakOut that outlived its manager would set the flag within that time.
    world->step_seconds(TextToSpeechManager::SpeechWaitBound("Where were you?") + 1.0);
    EXPECT_FALSE(game->isTTSRunning);
}

TEST_F(TextToSpeechManagerTest, ANewGameManagerGetsTheFlagAfterTheOldOneWent) {
    build();
    start_engine();
    init(1);
    world->destroy(&game->object());
    world->step();
    // The old flag is gone with its manager; a notice now must not reach it.
    speech().deliver_done(kId);
    world->step();

    ZEV_GameManager* second = world->create("ZEV_GameManager 2")->add<ZEV_GameManager>();
    world->step_frames(2);  // started: its flag cleared
    // The first game manager must have given up the registration when it was destroyed, otherwise
    // the second could not hold it.
    ASSERT_EQ(ZEV_GameManager::instance.get(), second);
    EXPECT_FALSE(second->isTTSRunning);
    speech().deliver_done(kId);
    // Checked without a step: the notice finds the new flag on the delivering thread, so the
    // speech manager follows the change of game manager without being restarted.
    EXPECT_TRUE(second->isTTSRunning);
}

TEST(TextToSpeechManagerBound, GrowsWithTheCharactersOfTheText) {
    struct Case {
        std::string text;
        double bound;
    };
    // The bound is 3 s plus 0.12 s per character, but at least 4 s: "Yes." would give 3.48 and is
    // raised, and from 9 characters (4.08) the formula counts. The accented row gives 3 + 0.12 *
    // 17 = 5.04; counting its bytes would give 5.64. A hex escape takes in all hex digits that
    // follow it, so a letter from a to f must not come directly after one.
    const Case cases[] = {
        {"", 4.0},
        {"Yes.", 4.0},                // the minimum
        {std::string(20, 'a'), 5.4},  // 3 + 0.12 * 20
        {std::string(100, 'a'), 15.0},
        {"\xC3\xA9t\xC3\xA9 \xC3\xA0 Paris, d\xC3\xA9j\xC3\xA0", 5.04},  // 17 characters in 22 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(TextToSpeechManager::SpeechWaitBound(c.text), c.bound, 1e-9);
    }
}

// Done notices come from another thread while the main thread steps frames, reads the flag and
// finally destroys the game manager and then the speech manager, with notices still coming.
TEST_F(TextToSpeechManagerTest, ThreadedDoneNoticesWhileFramesRun) {
    build();
    start_engine();
    init(1);
    tts->SpeakOut("Where were you?");

    std::atomic<bool> stop{false};
    std::atomic<int> delivered{0};
    // Captures the locals by reference, so the thread has to be joined before they go out of
    // scope.
    std::thread notifier([&] {
        while (!stop) {
            speech().deliver_done(kId);
            // Raised after the delivery returns, so the counter covers completed notices and a
            // stretch that waits for 50 has really had 50.
            ++delivered;
            std::this_thread::yield();
        }
    });
    // The done lines are counted as they are written: on a loaded machine the frames run on
    // for long enough to push early lines out of the log's bounded history.
    const std::string done_line = "[TextToSpeechDemo]: OnDoneSpeech utteranceId: test-utteranceId";
    log().take_new();
    long done_lines = 0;
    // Frames as the interrogation runs them: speak, clear the flag, read it, until `count` more
    // notices have come. Managers are reached through their registrations only: they go.
    auto frames_for = [&](int count) {
        // Counts from the current value, because the notifier keeps running between the stretches.
        const int target = delivered + count;
        while (delivered < target) {
            world->step();
            for (const std::string& line : log().take_new()) done_lines += line == done_line;
            // The pointer stays valid for the statement because managers are destroyed on this
            // same thread, never by the notifier.
            if (TextToSpeechManager* m = TextToSpeechManager::instance.get()) m->SpeakOut("Where were you?");
            if (ZEV_GameManager* g = ZEV_GameManager::instance.get()) {
                (void)g->isTTSRunning.load();
                g->isTTSRunning = false;
            }
        }
    };
    frames_for(50);
    // The second stretch runs with the speech manager alive and no flag to set; after the next
    // destroy the third has no listener left.
    world->destroy(&game->object());
    frames_for(50);
    world->destroy(&tts->object());
    frames_for(50);
    stop = true;
    // Joining before the last step matters: afterwards no notice can arrive, so that step empties
    // the queue for good and the zero checked below cannot change again.
    notifier.join();
    world->step();

    EXPECT_EQ(speech().listener_count(), 0u);
    EXPECT_EQ(dispatcher().pending(), 0u);
    EXPECT_GE(done_lines, 50) << "the notices of the first stretch reach the manager";
}

}  // namespace
