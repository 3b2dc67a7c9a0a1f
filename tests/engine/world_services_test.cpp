/*
 * Checks how a World deals with what lies outside it: services it calls, actions queued from other
 * threads, and time. Recording services stand in for the real ones, so each outward call can be
 * seen both at the service and in the journal. Queued actions and scene loads take effect when the
 * world steps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/event_journal.hpp"
#include "engine/services/analytics.hpp"
#include "engine/services/dispatcher.hpp"
#include "engine/services/haptics.hpp"
#include "engine/services/speech.hpp"
#include "engine/world.hpp"

using engine::World;

TEST(WorldServices, OutwardActionsReachTheServiceAndTheJournal) {
    // Handed over by pointer, so the recorders are declared before the world and outlive it.
    engine::RecordingHaptics haptics;
    engine::RecordingSpeech speech;
    engine::RecordingAnalytics analytics;
    engine::Services services;
    services.haptics = &haptics;
    services.speech = &speech;
    services.analytics = &analytics;
    World world(services);
    // Moves the clock off zero, so the journal's time stamp can be checked: 3 frames at 60 per
    // second is 0.05 s.
    world.step_frames(3);
    world.haptics().perform(engine::HapticKind::Warning);
    world.speech().speak("Where were you?", "test-utteranceId");
    world.analytics().progression_event(engine::ProgressionStatus::Start, "Level1", "", -1);

    EXPECT_EQ(haptics.performed(), std::vector<engine::HapticKind>{engine::HapticKind::Warning});
    ASSERT_EQ(speech.spoken().size(), 1u);
    EXPECT_EQ(speech.spoken()[0].text, "Where were you?");
    ASSERT_EQ(analytics.progression_events().size(), 1u);

    // Events come out in the order of the calls, and taking them empties the journal.
    auto events = world.journal().take();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["kind"], "vibration");
    EXPECT_EQ(events[0]["haptic"], "warning");
    EXPECT_DOUBLE_EQ(events[0]["time"].get<double>(), 3.0 / 60.0);
    EXPECT_EQ(events[1]["kind"], "speech");
    EXPECT_EQ(events[1]["text"], "Where were you?");
    EXPECT_EQ(events[2]["level_name"], "Level1");
    EXPECT_EQ(events[2]["score"], -1);
    EXPECT_TRUE(world.journal().take().empty()) << "take returns each event once";
}

TEST(WorldThreaded, DispatcherActionsRunOnTheFrameLoopAcrossSceneLoads) {
    World world;
    int built = 0;
    world.register_scene("s", [&](World&) { ++built; });
    world.load_scene_now("s");
    std::atomic<int> ran{0};
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i) world.dispatcher().enqueue([&] { ran.fetch_add(1); });
    });
    // Joining first guarantees that all 100 actions are queued, so a count of 0 shows they are
    // waiting rather than late.
    producer.join();
    EXPECT_EQ(ran.load(), 0) << "queued actions wait for the frame loop";
    // This load is only requested here and happens in the step, which also runs the queue. `built`
    // reaches 2, once for the immediate load and once for this one, and no queued action is lost.
    world.load_scene("s");
    world.step();
    EXPECT_EQ(ran.load(), 100);
    EXPECT_EQ(built, 2);
    world.dispatcher().enqueue([&] { ran.fetch_add(1); });
    world.step();
    EXPECT_EQ(ran.load(), 101);
}

// A default world moves exactly 1/60 s per frame, so 600 frames give 10 s. A real-time world takes
// the measured time but cuts the 5 s hitch to kMaxRealFrameTime, in both the total and the delta.
TEST(WorldClock, FixedFramesAreExactAndRealFramesAreClamped) {
    World fixed;
    fixed.step_frames(600);
    EXPECT_DOUBLE_EQ(fixed.time(), 10.0);
    EXPECT_FLOAT_EQ(fixed.delta_time(), 1.0f / 60.0f);

    World real({}, engine::ClockMode::Real);
    real.step(0.02);
    real.step(5.0);  // a hitch
    EXPECT_NEAR(real.time(), 0.02 + World::kMaxRealFrameTime, 1e-12);
    EXPECT_NEAR(real.delta_time(), World::kMaxRealFrameTime, 1e-6);
}
