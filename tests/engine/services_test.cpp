/*
 * Exercises the recording versions of speech, haptics and analytics, the action dispatcher and the
 * debug log. The recording services keep the calls made to them for later inspection, and speech
 * and analytics can also answer, either inside the call or when the test delivers the notice. The
 * dispatcher takes actions from many threads and runs them on the thread that calls run_pending().
 * The log keeps a bounded history in memory and can also write lines to a file. The threaded tests
 * join their workers before reading the final results, as the counts are settled only then.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/event_journal.hpp"
#include "engine/services/analytics.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/services/dispatcher.hpp"
#include "engine/services/haptics.hpp"
#include "engine/services/speech.hpp"

namespace engine {
namespace {

using ::testing::ElementsAre;

// Collects every notice as one text line, e.g. "start:u1".
struct NoticeLog {
    // Guards lines, because a speech listener runs on whichever thread delivers the notice, while
    // the test reads from its own.
    std::mutex mutex;
    std::vector<std::string> lines;

    void add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
    std::vector<std::string> get() {
        std::lock_guard lock(mutex);
        return lines;
    }
    // The callbacks hold a pointer to this log, so it must stay alive while they can be called.
    // They are listed in the order of SpeechListener's members: init, locale, start, done, error.
    // The prefix tells two listeners on one log apart.
    SpeechListener listener(const std::string& prefix = "") {
        return {
            [this, prefix](int status) { add(prefix + "init:" + std::to_string(status)); },
            [this, prefix](int locale) { add(prefix + "locale:" + std::to_string(locale)); },
            [this, prefix](const std::string& id) { add(prefix + "start:" + id); },
            [this, prefix](const std::string& id) { add(prefix + "done:" + id); },
            [this, prefix](const std::string& id) { add(prefix + "error:" + id); },
        };
    }
};

// --- Speech ---

TEST(RecordingSpeechTest, RecordsEveryCall) {
    RecordingSpeech speech;
    speech.initialise();
    speech.initialise();
    speech.start_engine("espeak-ng");
    speech.set_locale(kLocaleUsEnglish);
    speech.set_pitch(1.2f);
    speech.set_speech_rate(0.9f);
    speech.speak("Where were you?", "q1");
    speech.speak("At home.", "a1");
    speech.stop();
    speech.shutdown();
    EXPECT_EQ(speech.initialise_calls(), 2);
    EXPECT_THAT(speech.engines_started(), ElementsAre("espeak-ng"));
    EXPECT_THAT(speech.locales_set(), ElementsAre(0));
    EXPECT_THAT(speech.pitches_set(), ElementsAre(1.2f));
    EXPECT_THAT(speech.rates_set(), ElementsAre(0.9f));
    EXPECT_THAT(speech.spoken(), ElementsAre(RecordingSpeech::Utterance{"Where were you?", "q1"},
                                             RecordingSpeech::Utterance{"At home.", "a1"}));
    EXPECT_EQ(speech.stop_calls(), 1);
    EXPECT_EQ(speech.shutdown_calls(), 1);
    speech.register_broadcasts();
    EXPECT_TRUE(speech.broadcasts_registered());
    speech.unregister_broadcasts();
    EXPECT_FALSE(speech.broadcasts_registered());
}

TEST(RecordingSpeechTest, NothingIsDeliveredUntilTheTestSaysSo) {
    RecordingSpeech speech;
    NoticeLog log;
    speech.subscribe(log.listener());
    speech.initialise();
    speech.speak("Hello", "u1");
    EXPECT_TRUE(log.get().empty());
    EXPECT_FALSE(speech.is_initialised());
    // Speaking counts from the speak() call, ahead of the start notice, and ends with the done
    // notice.
    EXPECT_TRUE(speech.is_speaking());
    speech.deliver_start("u1");
    EXPECT_TRUE(speech.is_speaking());
    speech.deliver_done("u1");
    EXPECT_FALSE(speech.is_speaking());
    EXPECT_THAT(log.get(), ElementsAre("start:u1", "done:u1"));
}

TEST(RecordingSpeechTest, InitialisedFromTheFirstInitNoticeWhateverItsStatus) {
    RecordingSpeech speech;
    bool initialised_seen_by_listener = false;
    SpeechListener listener;
    // Reads the flag from inside the notice, which shows that the state is updated before the
    // listeners are called.
    listener.on_init = [&](int) { initialised_seen_by_listener = speech.is_initialised(); };
    speech.subscribe(listener);
    speech.deliver_init(kSpeechError);
    EXPECT_TRUE(speech.is_initialised());
    EXPECT_TRUE(initialised_seen_by_listener);
}

TEST(RecordingSpeechTest, StopEndsSpeakingWithoutANotice) {
    RecordingSpeech speech;
    NoticeLog log;
    speech.subscribe(log.listener());
    speech.speak("a", "u1");
    speech.speak("b", "u2");
    speech.deliver_done("u1");
    EXPECT_TRUE(speech.is_speaking()) << "u2 is still queued";
    speech.stop();
    EXPECT_FALSE(speech.is_speaking());
    // Only the delivered notice is there: stop() drops u2 without reporting it as done or failed.
    EXPECT_THAT(log.get(), ElementsAre("done:u1"));
}

struct AutoReplyCase {
    RecordingSpeech::AutoReply mode;
    std::vector<std::string> expected;
};

class SpeechAutoReply : public ::testing::TestWithParam<AutoReplyCase> {};

TEST_P(SpeechAutoReply, NoticesArriveBeforeTheCallReturns) {
    RecordingSpeech speech;
    NoticeLog log;
    speech.subscribe(log.listener());
    speech.set_auto_reply(GetParam().mode);
    speech.initialise();  // a real engine reports ready only once it is started
    // initialise() alone yields no notice in any mode; where the mode sends an init notice, it
    // comes from start_engine().
    EXPECT_EQ(log.get(), std::vector<std::string>{});
    EXPECT_FALSE(speech.is_initialised());
    speech.start_engine("any");
    speech.set_locale(kLocaleUsEnglish);
    speech.speak("Hello", "u7");
    EXPECT_EQ(log.get(), GetParam().expected);
    // Done and error both end the utterance, so only the mode without replies leaves u7 being
    // spoken.
    EXPECT_EQ(speech.is_speaking(), GetParam().mode == RecordingSpeech::AutoReply::None);
}

// With Done, start_engine() gives init:1, set_locale() gives locale:0, and speak() gives start:u7
// followed by done:u7. Error differs only in the last notice.
INSTANTIATE_TEST_SUITE_P(
    Modes, SpeechAutoReply,
    ::testing::Values(AutoReplyCase{RecordingSpeech::AutoReply::None, {}},
                      AutoReplyCase{RecordingSpeech::AutoReply::Done,
                                    {"init:1", "locale:0", "start:u7", "done:u7"}},
                      AutoReplyCase{RecordingSpeech::AutoReply::Error,
                                    {"init:1", "locale:0", "start:u7", "error:u7"}}));

TEST(RecordingSpeechTest, UnsubscribeStopsDeliveryToThatListenerOnly) {
    RecordingSpeech speech;
    NoticeLog log;
    const int a = speech.subscribe(log.listener("a."));
    speech.subscribe(log.listener("b."));
    speech.deliver_start("u1");
    speech.unsubscribe(a);
    speech.deliver_done("u1");
    speech.unsubscribe(a);  // twice is harmless
    EXPECT_THAT(log.get(), ElementsAre("a.start:u1", "b.start:u1", "b.done:u1"));
    EXPECT_EQ(speech.listener_count(), 1u);
}

TEST(RecordingSpeechTest, ListenerMayUnsubscribeItselfAndOthersDuringANotice) {
    RecordingSpeech speech;
    NoticeLog log;
    // Captured by reference below, since the tokens are known only after subscribe() has taken the
    // listener.
    int first = 0, second = 0;
    SpeechListener self_removing;
    self_removing.on_done = [&](const std::string& id) {
        log.add("first:" + id);
        speech.unsubscribe(first);
        // The second listener is removed before its turn in the same notice, so it must not hear
        // even u1. Both calls also have to return from within a delivery, where waiting for that
        // delivery to end would hang.
        speech.unsubscribe(second);
    };
    first = speech.subscribe(self_removing);
    second = speech.subscribe(log.listener("second."));
    speech.deliver_done("u1");
    speech.deliver_done("u2");
    EXPECT_THAT(log.get(), ElementsAre("first:u1"));
    EXPECT_EQ(speech.listener_count(), 0u);
}

TEST(SpeechThreaded, NoticesDeliveredFromAnotherThreadReachTheSubscriber) {
    RecordingSpeech speech;
    NoticeLog log;
    std::atomic<bool> on_test_thread{false};
    const auto test_thread = std::this_thread::get_id();
    SpeechListener listener = log.listener();
    // A copy of the original callback; calling listener.on_done from the replacement would call
    // the replacement itself again.
    auto on_done = listener.on_done;
    listener.on_done = [&, on_done](const std::string& id) {
        if (std::this_thread::get_id() == test_thread) on_test_thread = true;
        on_done(id);
    };
    speech.subscribe(listener);
    speech.speak("Where were you at nine?", "q1");
    std::thread service([&] {
        speech.deliver_init(kSpeechSuccess);
        speech.deliver_start("q1");
        speech.deliver_done("q1");
    });
    service.join();
    EXPECT_THAT(log.get(), ElementsAre("init:1", "start:q1", "done:q1"));
    // The callback ran on the delivering thread, so subscribers have to protect whatever they
    // share with other threads.
    EXPECT_FALSE(on_test_thread);
    EXPECT_TRUE(speech.is_initialised());
    EXPECT_FALSE(speech.is_speaking());
}

// Once unsubscribe() returns, the listener is not running and is never called again, even
// while another thread is in the middle of delivering to it.
TEST(SpeechThreaded, UnsubscribeWaitsForADeliveryInProgress) {
    RecordingSpeech speech;
    std::atomic<bool> in_listener{false};
    // Set only after unsubscribe() has returned, so a listener call that finds it true is a late
    // one.
    std::atomic<bool> unsubscribed{false};
    std::atomic<int> late_calls{0};
    SpeechListener listener;
    listener.on_start = [&](const std::string&) {
        if (unsubscribed) ++late_calls;
        in_listener = true;
        // A slow listener: a sleep lasts as long on a loaded machine, where thousands of
        // yields can take minutes.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        in_listener = false;
    };
    const int token = speech.subscribe(listener);
    std::atomic<bool> stop{false};
    // Delivers without a pause, so that unsubscribe() is likely to meet a call in progress; the 20
    // ms sleep widens that window.
    std::thread service([&] {
        while (!stop) speech.deliver_start("u");
    });
    while (!in_listener) std::this_thread::yield();
    speech.unsubscribe(token);
    unsubscribed = true;
    // EXPECT rather than ASSERT, because leaving the test before the join would destroy a joinable
    // thread and end the process through std::terminate.
    EXPECT_FALSE(in_listener) << "unsubscribe returned while the listener was still running";
    // Must come before join(), as the service thread loops until it sees this flag.
    stop = true;
    service.join();
    EXPECT_EQ(late_calls, 0);
}

TEST(SpeechThreaded, SubscribeAndUnsubscribeWhileDelivering) {
    RecordingSpeech speech;
    std::atomic<int> received{0};
    SpeechListener counting;
    counting.on_done = [&](const std::string&) { ++received; };
    // Subscribed before the thread starts and removed after it ends, so all 2000 deliveries fall
    // within its stay.
    const int steady = speech.subscribe(counting);
    std::thread service([&] {
        for (int i = 0; i < 2000; ++i) speech.deliver_done("u");
    });
    // These listeners have no callbacks set, so a delivery that meets one has to pass over it. The
    // list changes 4000 times while the other thread may be going through it.
    for (int i = 0; i < 2000; ++i) speech.unsubscribe(speech.subscribe(SpeechListener{}));
    service.join();
    EXPECT_EQ(received, 2000) << "the steady listener misses nothing";
    speech.unsubscribe(steady);
    EXPECT_EQ(speech.listener_count(), 0u);
}

// --- Haptics and analytics ---

TEST(RecordingHapticsTest, RecordsKindsInOrder) {
    RecordingHaptics haptics;
    haptics.prepare();
    haptics.perform(HapticKind::Success);
    haptics.perform(HapticKind::HeavyImpact);
    haptics.release();
    EXPECT_THAT(haptics.performed(), ElementsAre(HapticKind::Success, HapticKind::HeavyImpact));
    EXPECT_EQ(haptics.prepare_calls(), 1);
    EXPECT_FALSE(haptics.prepared());
    EXPECT_STREQ(haptic_kind_name(HapticKind::HeavyImpact), "heavy_impact");
}

TEST(RecordingAnalyticsTest, RecordsEveryCallInOrder) {
    using Call = RecordingAnalytics::Call;
    RecordingAnalytics analytics;
    analytics.initialise_analytics();
    analytics.progression_event(ProgressionStatus::Start, "Level 3", "Kitchen", 0);
    analytics.log_app_activation();
    analytics.progression_event(ProgressionStatus::Fail, "Level 3", "Kitchen", 40);
    std::vector<Call> calls;
    for (const auto& r : analytics.records()) calls.push_back(r.call);
    EXPECT_THAT(calls, ElementsAre(Call::InitialiseAnalytics, Call::Progression, Call::AppActivation,
                                   Call::Progression));
    const auto events = analytics.progression_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].status, ProgressionStatus::Fail);
    EXPECT_EQ(events[1].level_name, "Level 3");
    EXPECT_EQ(events[1].sub_level, "Kitchen");
    EXPECT_EQ(events[1].score, 40);
}

TEST(RecordingAnalyticsTest, ImmediateAnswersArriveInsideTheCall) {
    RecordingAnalytics analytics;
    analytics.set_tracking_answer(TrackingStatus::Denied);
    std::vector<TrackingStatus> answers;
    analytics.request_tracking_authorisation([&](TrackingStatus s) { answers.push_back(s); });
    // The recorder answers at once unless set_immediate(false) is called, so no further step is
    // needed before reading the result.
    EXPECT_THAT(answers, ElementsAre(TrackingStatus::Denied));
    int social = 0;
    analytics.initialise_social([&] { ++social; });
    EXPECT_EQ(social, 1);
    EXPECT_TRUE(analytics.social_initialised());
}

TEST(RecordingAnalyticsTest, DeferredAnswersWaitForTheTest) {
    RecordingAnalytics analytics;
    analytics.set_immediate(false);
    std::vector<TrackingStatus> answers;
    analytics.request_tracking_authorisation([&](TrackingStatus s) { answers.push_back(s); });
    int social = 0;
    analytics.initialise_social([&] { ++social; });
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(social, 0);
    EXPECT_FALSE(analytics.social_initialised());
    // The first answer uses up the waiting callback, so the later Denied reaches no one and the
    // list keeps one entry.
    analytics.answer_tracking(TrackingStatus::Authorised);
    analytics.complete_social();
    analytics.answer_tracking(TrackingStatus::Denied);  // nobody is waiting any more
    EXPECT_THAT(answers, ElementsAre(TrackingStatus::Authorised));
    EXPECT_EQ(social, 1);
    EXPECT_TRUE(analytics.social_initialised());
}

// --- Dispatcher ---

// A headless run of thousands of levels speaks, vibrates and journals without end; the fakes
// and the journal keep only the latest entries, so memory stays flat.
TEST(RecordingHistories, KeepOnlyTheLatestEntries) {
    constexpr size_t kLimit = BoundedHistory<int>::kDefaultLimit;
    constexpr size_t kExtra = 5;
    RecordingSpeech speech;
    RecordingHaptics haptics;
    RecordingAnalytics analytics;
    EventJournal journal;
    // Five entries more than the limit, so entries 0 to 4 must fall out and entry 5 becomes the
    // oldest.
    for (size_t i = 0; i < kLimit + kExtra; ++i) {
        speech.speak("line " + std::to_string(i), "u" + std::to_string(i));
        speech.set_pitch(static_cast<float>(i));
        // The first five are marked as Failure; finding none of them later proves that the oldest
        // went, not the newest.
        haptics.perform(i < kExtra ? HapticKind::Failure : HapticKind::Success);
        analytics.log_app_activation();
    }
    // The journal has a limit of its own, and the index doubles as the time, so the first event
    // left should carry time 5.
    for (size_t i = 0; i < EventJournal::kLimit + kExtra; ++i) journal.record("sound", static_cast<double>(i));
    const auto spoken = speech.spoken();
    ASSERT_EQ(spoken.size(), kLimit);
    EXPECT_EQ(spoken.front().text, "line " + std::to_string(kExtra)) << "the oldest are let go first";
    EXPECT_EQ(spoken.back().id, "u" + std::to_string(kLimit + kExtra - 1));
    EXPECT_EQ(speech.pitches_set().size(), kLimit);
    const auto performed = haptics.performed();
    ASSERT_EQ(performed.size(), kLimit);
    EXPECT_EQ(std::count(performed.begin(), performed.end(), HapticKind::Failure), 0);
    EXPECT_EQ(analytics.records().size(), kLimit);

    std::uint64_t dropped = 0;
    // take() empties the journal and resets its count of dropped events, which the second take
    // below relies on.
    const auto events = journal.take(&dropped);
    ASSERT_EQ(events.size(), EventJournal::kLimit);
    EXPECT_EQ(dropped, kExtra);
    EXPECT_EQ(events.front()["time"], static_cast<double>(kExtra));
    journal.record("sound", 0.0);
    EXPECT_EQ(journal.take(&dropped).size(), 1u);
    EXPECT_EQ(dropped, 0u) << "the count is of those let go since the last take";
}

TEST(DispatcherTest, ActionsQueuedWhileRunningWaitForTheNextCall) {
    MainThreadDispatcher dispatcher;
    std::vector<int> ran;
    dispatcher.enqueue([&] {
        ran.push_back(1);
        // Queued from inside a running action, it is left for the next call. Otherwise an action
        // that queues itself again would keep run_pending() from ever returning.
        dispatcher.enqueue([&] { ran.push_back(3); });
    });
    dispatcher.enqueue([&] { ran.push_back(2); });
    dispatcher.enqueue({});  // empty actions are dropped
    EXPECT_EQ(dispatcher.run_pending(), 2u);
    EXPECT_THAT(ran, ElementsAre(1, 2));
    EXPECT_EQ(dispatcher.run_pending(), 1u);
    EXPECT_THAT(ran, ElementsAre(1, 2, 3));
    EXPECT_EQ(dispatcher.run_pending(), 0u);
}

TEST(DispatcherTest, ActionsAfterAThrowingOneStayQueuedInOrder) {
    MainThreadDispatcher dispatcher;
    std::vector<int> ran;
    dispatcher.enqueue([&] { ran.push_back(1); });
    dispatcher.enqueue([] { throw std::runtime_error("boom"); });
    dispatcher.enqueue([&] { ran.push_back(2); });
    dispatcher.enqueue([&] { ran.push_back(3); });
    EXPECT_THROW(dispatcher.run_pending(), std::runtime_error);
    // Action 1 has run and the throwing one is used up, so only 2 and 3 are left. They must also
    // stay ahead of action 4, queued afterwards.
    EXPECT_EQ(dispatcher.pending(), 2u);
    dispatcher.enqueue([&] { ran.push_back(4); });
    EXPECT_EQ(dispatcher.run_pending(), 3u);
    EXPECT_THAT(ran, ElementsAre(1, 2, 3, 4));
}

TEST(DispatcherThreaded, ConcurrentProducersEveryActionOnceInProducerOrder) {
    constexpr int kProducers = 8;
    constexpr int kActions = 2000;
    MainThreadDispatcher dispatcher;
    std::vector<std::vector<int>> seen(kProducers);  // touched by the main thread only
    std::atomic<int> producers_done{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            // p and i are copied because the action may run after the loop has moved on or the
            // thread has ended.
            for (int i = 0; i < kActions; ++i) dispatcher.enqueue([&seen, p, i] { seen[p].push_back(i); });
            // Raised after the last enqueue, so once the main thread sees all eight, nothing more
            // will be queued.
            ++producers_done;
        });
    }
    std::size_t ran = 0;
    while (producers_done < kProducers) ran += dispatcher.run_pending();
    for (auto& t : producers) t.join();
    // Picks up what was queued between the last run_pending() in the loop and the final raise of
    // producers_done.
    ran += dispatcher.run_pending();
    EXPECT_EQ(ran, static_cast<std::size_t>(kProducers * kActions));
    std::vector<int> expected(kActions);
    for (int i = 0; i < kActions; ++i) expected[i] = i;
    // Order is checked within one producer only, as the mix between producers varies from run to
    // run.
    for (int p = 0; p < kProducers; ++p) EXPECT_EQ(seen[p], expected) << "producer " << p;
}

// --- Debug log ---

class DebugLogFileTest : public ::testing::Test {
protected:
    // The test name in the path keeps the tests' directories apart, and removing the directory
    // first clears what an interrupted run left behind.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("alibi_debug_log_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    static std::vector<std::string> read_lines(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::filesystem::path dir;
};

TEST(DebugLogTest, TakeNewReturnsOnlyLinesSinceTheLastTake) {
    DebugLog log;
    log.write("one");
    log.write("two");
    EXPECT_THAT(log.take_new(), ElementsAre("one", "two"));
    EXPECT_TRUE(log.take_new().empty());
    log.write("three");
    EXPECT_THAT(log.take_new(), ElementsAre("three"));
    EXPECT_THAT(log.all(), ElementsAre("one", "two", "three"));
}

TEST(DebugLogTest, HistoryKeepsTheLastLines) {
    DebugLog log(3);
    log.write("a");
    EXPECT_THAT(log.take_new(), ElementsAre("a"));
    for (const char* line : {"b", "c", "d", "e"}) log.write(line);
    EXPECT_THAT(log.all(), ElementsAre("c", "d", "e"));
    // b was pushed out by e before it was taken, so it is lost to take_new() as well. The read
    // mark must also stay right after that, as the f below shows.
    EXPECT_THAT(log.take_new(), ElementsAre("c", "d", "e"));
    log.write("f");
    EXPECT_THAT(log.take_new(), ElementsAre("f"));
}

TEST(DebugLogTest, LineBreaksInTheTextAreEscaped) {
    DebugLog log;
    log.write("first\nsecond\r\nthird");
    log.write("");
    // One write must stay one line, in memory and in the file, so breaks become visible backslash
    // sequences. Empty text still makes a line.
    EXPECT_THAT(log.all(), ElementsAre("first\\nsecond\\r\\nthird", ""));
}

TEST_F(DebugLogFileTest, AppendsLinesToTheFileWithoutTruncating) {
    const auto path = dir / "log.txt";
    {
        // The temporary stream closes at the end of the statement, so its line is in the file
        // before the log opens it.
        std::ofstream(path) << "earlier run\n";
    }
    DebugLog log;
    log.write("before the file");
    ASSERT_TRUE(log.open_file(path)) << log.file_error();
    log.write("hello");
    log.write("two\nlines");
    // Read while the log still has the file open, so write() must have flushed its line by the
    // time it returns. The line from before open_file() is not copied in.
    EXPECT_THAT(read_lines(path), ElementsAre("earlier run", "hello", "two\\nlines"));
    EXPECT_EQ(log.file_error(), "");
}

TEST_F(DebugLogFileTest, UnopenableFileIsReportedAndMemoryLogGoesOn) {
    DebugLog log;
    const auto path = dir / "missing" / "log.txt";
    EXPECT_FALSE(log.open_file(path));
    EXPECT_THAT(log.file_error(), ::testing::HasSubstr(path.string()));
    // True because no file is open, so the memory history is the only place to write.
    EXPECT_TRUE(log.write("still kept"));
    EXPECT_THAT(log.all(), ElementsAre("still kept"));
}

TEST_F(DebugLogFileTest, WriteFailureIsReportedOnceAndMemoryLogGoesOn) {
    const auto path = dir / "log.txt";
    DebugLog log;
    std::vector<std::string> told;
    log.set_file_failure_handler([&](const std::string& line) { told.push_back(line); });
    ASSERT_TRUE(log.open_file(path));
    {
        // No room on the disk: the file may not grow.
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Writing past the size limit raises SIGXFSZ, which ends the process by default. Ignored,
        // it lets the write fail with an error that the log can report.
        const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit full = saved;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one back afterwards.
        full.rlim_cur = 0;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
        // The failing write returns false and closes the file; the next returns true because by
        // then only memory is written.
        EXPECT_FALSE(log.write("lost on disk"));
        EXPECT_TRUE(log.write("also lost"));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, old_handler);
    }
    EXPECT_THAT(log.file_error(), ::testing::HasSubstr(path.string()));
    EXPECT_THAT(told, ElementsAre(log.file_error()));
    EXPECT_FALSE(log.file_open());
    EXPECT_TRUE(log.write("after"));
    EXPECT_THAT(log.all(), ElementsAre("lost on disk", "also lost", "after"));
}

TEST(DebugLogThreaded, ConcurrentWritersKeepEveryLineWhole) {
    constexpr int kThreads = 6;
    constexpr int kLines = 500;
    // The exact total also needs a default history long enough that no line is pushed out before
    // it is taken.
    DebugLog log;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&log, t] {
            for (int i = 0; i < kLines; ++i) {
                log.write("writer " + std::to_string(t) + " line " + std::to_string(i));
            }
        });
    }
    std::vector<std::string> taken;
    for (int i = 0; i < 100; ++i) {
        auto batch = log.take_new();
        taken.insert(taken.end(), batch.begin(), batch.end());
    }
    for (auto& w : writers) w.join();
    auto rest = log.take_new();
    taken.insert(taken.end(), rest.begin(), rest.end());
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(kThreads * kLines));
    std::vector<int> next(kThreads, 0);
    for (const auto& line : taken) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "writer %d line %d", &t, &i), 2) << line;
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(i, next[t]++) << "writer " << t << " out of order";
    }
}

}  // namespace
}  // namespace engine
