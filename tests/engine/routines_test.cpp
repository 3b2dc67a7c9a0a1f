/*
 * Pins down the exact frame in which coroutine routines and delayed calls run, on a clock of 60
 * frames per second. A component hands a routine to start_routine, which runs its first step at
 * once; later world steps resume it when its wait is over. Callbacks given to invoke share the
 * same timeline. The tests also fix how long pending work lives: a routine is dropped when its
 * host object goes inactive, while a delayed call survives that and goes with its component.
 */
#include <gtest/gtest.h>

#include "engine/world.hpp"

using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::Wait;
using engine::World;

namespace {

struct Host : engine::Component {
    // Entries carry the frame number where timing matters, so a test can check the exact frame of
    // a resume.
    std::vector<std::string> trace;
    int restarts = 0;

    Routine TwoSeconds() {
        trace.push_back("begin@" + std::to_string(world().frame_count()));
        co_await Wait(2.0);
        trace.push_back("after2@" + std::to_string(world().frame_count()));
    }
    Routine Frames() {
        for (int i = 0; i < 3; ++i) {
            trace.push_back("f" + std::to_string(world().frame_count()));
            co_await NextFrame();
        }
    }
    // Re-checks every second by starting a fresh copy of itself, as the game's speech waits do.
    Routine PollUntil(const bool* flag) {
        // `flag` is kept as a pointer across the wait and read only afterwards, so the variable it
        // points to must live until the polling ends.
        co_await Wait(1.0);
        if (!*flag) {
            ++restarts;
            // The copy starts its own one second wait now, and this routine then ends, so only one
            // of them is ever pending.
            start_routine(PollUntil(flag));
            co_return;
        }
        trace.push_back("done@" + std::to_string(world().frame_count()));
    }
    Routine HideSelfThenContinue(GameObject* hide) {
        co_await Wait(0.5);
        hide->set_active(false);
        trace.push_back("after-hide");  // the current step still finishes
        co_await Wait(0.5);
        trace.push_back("never");
    }
};

}  // namespace

TEST(Routines, FirstStepRunsAtStartAndTwoSecondWaitResumesOnTheExactFrame) {
    World world;
    world.step_frames(7);  // start from an uneven clock
    auto* h = world.create("h")->add<Host>();
    h->start_routine(h->TwoSeconds());
    EXPECT_EQ(h->trace, (std::vector<std::string>{"begin@7"}));
    world.step_frames(119);
    // 119 frames are one short of two seconds, so only the "begin" entry exists. The next step is
    // frame 7 + 120 = 127.
    EXPECT_EQ(h->trace.size(), 1u);
    world.step();
    EXPECT_EQ(h->trace.back(), "after2@127");
}

TEST(Routines, NextFrameResumesOncePerFrame) {
    World world;
    auto* h = world.create("h")->add<Host>();
    world.step();
    h->start_routine(h->Frames());
    world.step_frames(5);
    // The first entry comes from start_routine itself in frame 1. The loop ends after three
    // passes, so the two spare frames add nothing.
    EXPECT_EQ(h->trace, (std::vector<std::string>{"f1", "f2", "f3"}));
}

TEST(Routines, AbandonedWhenHostOrAncestorDeactivatesButNotWhenDisabled) {
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        World world;
        GameObject* parent = world.create("parent");
        GameObject* obj = world.create("obj", parent);
        auto* h = obj->add<Host>();
        h->start_routine(h->TwoSeconds());
        world.step_frames(60);
        if (variant == 0) obj->set_active(false);
        if (variant == 1) parent->set_active(false);
        if (variant == 2) h->set_enabled(false);
        world.step_frames(30);
        parent->set_active(true);
        obj->set_active(true);
        // This brings the total to 150 frames, past the 120 the wait needs. A routine that was
        // merely paused or hidden would have resumed by now, so a missing second entry means it
        // was dropped for good.
        world.step_frames(60);
        bool resumed = h->trace.size() == 2;
        EXPECT_EQ(resumed, variant == 2);
    }
}

TEST(Routines, RestartingItselfKeepsCheckingUntilTheFlagIsSet) {
    World world;
    auto* h = world.create("h")->add<Host>();
    bool flag = false;
    h->start_routine(h->PollUntil(&flag));
    // Checks fall at frames 60, 120 and 180, each causing a restart. The flag is set at frame 210,
    // so the check at 240 is the first to see it.
    world.step_seconds(3.5);
    flag = true;
    world.step_seconds(1.0);
    EXPECT_EQ(h->restarts, 3);
    EXPECT_EQ(h->trace, (std::vector<std::string>{"done@240"}));
    EXPECT_EQ(world.scheduler().pending_count(), 0u);
}

TEST(Routines, RoutineThatHidesItsOwnHostFinishesItsStepAndIsDropped) {
    World world;
    GameObject* panel = world.create("panel");
    auto* h = panel->add<Host>();
    h->start_routine(h->HideSelfThenContinue(panel));
    // The routine hides its host at frame 30 and would resume at frame 60. Running to frame 120
    // shows that it never does.
    world.step_seconds(2.0);
    EXPECT_EQ(h->trace, (std::vector<std::string>{"after-hide"}));
    EXPECT_EQ(world.scheduler().pending_count(), 0u);
}

TEST(Routines, NotStartedOnAnInactiveHost) {
    World world;
    GameObject* o = world.create("o");
    auto* h = o->add<Host>();
    o->set_active(false);
    h->start_routine(h->TwoSeconds());
    // Calling TwoSeconds() only creates the routine; its body waits for start_routine, which does
    // not run it on an inactive host. Hence even "begin" is missing.
    EXPECT_TRUE(h->trace.empty());
    EXPECT_EQ(world.scheduler().pending_count(), 0u);
}

TEST(Routines, DueWorkRunsInTheOrderItWasStarted) {
    World world;
    auto* h = world.create("h")->add<Host>();
    std::vector<int> order;
    // Three pieces of work all due at 1.0 s, started in the order 1, 2, 3.
    h->invoke([&] { order.push_back(1); }, 1.0);
    struct Local {
        // The list comes in as a parameter because a coroutine keeps its parameters in its own
        // frame across a wait.
        static Routine Mark(std::vector<int>* out, int v) {
            co_await Wait(1.0);
            out->push_back(v);
        }
    };
    h->start_routine(Local::Mark(&order, 2));
    h->invoke([&] { order.push_back(3); }, 1.0);
    world.step_seconds(1.0);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(DelayedCalls, SurviveDeactivationAndDieWithTheComponent) {
    World world;
    GameObject* o = world.create("o");
    auto* h = o->add<Host>();
    int calls = 0;
    h->invoke([&] { ++calls; }, 0.5);
    o->set_active(false);
    world.step_seconds(1.0);
    EXPECT_EQ(calls, 1) << "deactivation does not cancel a delayed call";

    // Queued while the object is still inactive, so only the destruction below can be what stops
    // it.
    h->invoke([&] { ++calls; }, 0.5);
    world.destroy(o);
    world.step_seconds(1.0);
    EXPECT_EQ(calls, 1) << "destroying the component drops its delayed calls";
}

TEST(DelayedCalls, MemberCallByPointer) {
    struct Mgr : engine::Component {
        int verdicts = 0;
        void SetLevelCompleteOrNot() { ++verdicts; }
    };
    World world;
    auto* m = world.create("m")->add<Mgr>();
    m->invoke(&Mgr::SetLevelCompleteOrNot, 0.5);
    // Half a second is 30 frames, so the call must not have happened after 29.
    world.step_frames(29);
    EXPECT_EQ(m->verdicts, 0);
    world.step();
    EXPECT_EQ(m->verdicts, 1);
}

TEST(Routines, WaitOfZeroEndsNextFrameNotInTheSameStep) {
    World world;
    auto* h = world.create("h")->add<Host>();
    int passes = 0;
    struct Local {
        static Routine Spin(int* n) {
            for (;;) {
                ++*n;
                // If a zero wait resumed within the same step, this loop would never let the step
                // end.
                co_await Wait(0);
            }
        }
    };
    h->start_routine(Local::Spin(&passes));
    world.step_frames(3);
    // One pass when the routine starts plus one for each of the three frames.
    EXPECT_EQ(passes, 4);
}

// A routine started while a frame runs (its start step, its updates, or after
// its routine step) first resumes in the next frame, whatever it waits for.
TEST(Routines, StartedDuringAFrameFirstResumesInTheNextFrame) {
    enum class From { Start, Update, LateUpdate };
    struct Starter : engine::Component {
        From from = From::Update;
        bool zero_wait = false;
        bool started = false;
        std::vector<uint64_t> frames;
        Routine Mark() {
            frames.push_back(world().frame_count());
            if (zero_wait)
                co_await Wait(0);
            else
                co_await NextFrame();
            frames.push_back(world().frame_count());
        }
        void begin(From when) {
            // update and late_update run every frame, so `started` keeps the routine to a single
            // start.
            if (from == when && !started) {
                started = true;
                start_routine(Mark());
            }
        }
        void start() override { begin(From::Start); }
        void update() override { begin(From::Update); }
        void late_update() override { begin(From::LateUpdate); }
    };
    for (From from : {From::Start, From::Update, From::LateUpdate}) {
        for (bool zero_wait : {false, true}) {
            SCOPED_TRACE(testing::Message() << "from " << static_cast<int>(from) << " zero wait " << zero_wait);
            World world;
            auto* s = world.create("s")->add<Starter>();
            // Set before the first step, because start() runs in that step and reads it.
            s->from = from;
            s->zero_wait = zero_wait;
            world.step_frames(3);
            // Whichever callback starts it in frame 1, the routine resumes in frame 2, with either
            // kind of wait.
            EXPECT_EQ(s->frames, (std::vector<uint64_t>{1, 2}));
        }
    }
}
