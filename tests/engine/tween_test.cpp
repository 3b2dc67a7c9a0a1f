/*
 * Plays tweens on objects in a World and checks values and callbacks frame by frame. A Tween
 * component animates one property with its settings, Tweens finds such components by object and
 * id, and move_local_z() and rotate_local_z() start simple moves that a TweenRunner on the object
 * carries out. A step() advances time by a sixtieth of a second, so a tween of one second
 * completes on frame 60. Many tests stop one frame short first, to show that completion is not
 * early.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/services/debug_log.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/world.hpp"

using engine::Ease;
using engine::GameObject;
using engine::Tween;
using engine::Tweens;
using engine::TweenSettings;
using engine::Vec3;
using engine::World;

namespace {

// From z = 0 it moves to z = 10 at constant speed, a sixth of a unit per frame at the default
// duration. Autoplay is off so that a test decides on which frame it begins.
TweenSettings walk_settings(float duration = 1.0f) {
    TweenSettings s;
    s.id = "walk";
    s.property = engine::TweenProperty::LocalPosition;
    s.to = {0, 0, 10};
    s.duration = duration;
    s.ease = Ease::Linear;
    s.autoplay = false;
    return s;
}

// A witness who walks to the chair: one tween "walk" counting its completions.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        witness = world.create("witness");
        // Stores the frame number instead of a mere count, so a test can check both when and how
        // often the tween completed.
        walk = witness->add<Tween>(walk_settings(), [this] { completions.push_back(world.frame_count()); });
    }
    float z() const { return witness->transform().position.z; }

    World world;
    GameObject* witness = nullptr;
    Tween* walk = nullptr;
    std::vector<uint64_t> completions;  // frames on which on_complete fired
};

TEST_F(TweenTest, ReachesItsTargetAtExactlyItsDurationAndCompletesOnce) {
    walk->play();
    world.step_frames(30);
    EXPECT_NEAR(z(), 5.0f, 1e-4f);
    // 59 frames give about 9.83, so neither the end value nor the callback may be there yet.
    world.step_frames(29);
    EXPECT_LT(z(), 10.0f);
    EXPECT_TRUE(walk->is_playing());
    EXPECT_TRUE(completions.empty());
    world.step();
    EXPECT_EQ(z(), 10.0f) << "the end value is written exactly";
    EXPECT_TRUE(walk->is_complete());
    EXPECT_FALSE(walk->is_playing());
    world.step_frames(60);
    EXPECT_EQ(completions, (std::vector<uint64_t>{60}));
}

TEST_F(TweenTest, DelayHoldsTheObjectThenTheTweenRunsItsDuration) {
    walk->settings().delay = 0.5f;
    witness->transform().position.z = 2.0f;
    walk->play();
    witness->transform().position.z = 3.0f;  // moved by someone else during the delay
    world.step_frames(29);
    EXPECT_EQ(z(), 3.0f) << "the delay leaves the object alone";
    EXPECT_TRUE(walk->is_playing());
    world.step_frames(31);
    // Thirty frames of delay and thirty of movement from 2 to 10 give 2 + 8 * 0.5 = 6; a start of
    // 3 would give 6.5.
    EXPECT_NEAR(z(), 6.0f, 1e-4f) << "it runs from the start value captured at play";
    world.step_frames(30);
    EXPECT_EQ(completions, (std::vector<uint64_t>{90}));
}

TEST_F(TweenTest, RewindJumpsBackToTheStartAndPauses) {
    witness->transform().position = {1, 0, 2};
    walk->play();
    world.step_frames(30);
    walk->rewind();
    // Checked without a step in between: rewind() writes the start value itself.
    EXPECT_EQ(witness->transform().position, (Vec3{1, 0, 2}));
    EXPECT_FALSE(walk->is_playing());
    EXPECT_FALSE(walk->is_complete());
    world.step_frames(30);
    EXPECT_EQ(z(), 2.0f) << "a rewound tween stays paused";
}

TEST_F(TweenTest, RestartReplaysFromTheOriginalStartAndCompletesAgain) {
    walk->play();
    world.step_frames(60);
    ASSERT_TRUE(walk->is_complete());
    walk->restart();
    EXPECT_EQ(z(), 0.0f) << "the start captured at the first play, not where it ended";
    EXPECT_TRUE(walk->is_playing());
    world.step_frames(60);
    EXPECT_EQ(z(), 10.0f);
    EXPECT_EQ(completions, (std::vector<uint64_t>{60, 120}));
}

TEST_F(TweenTest, PlayOnACompletedTweenDoesNothing) {
    walk->play();
    world.step_frames(60);
    // Moved away from the end value so that a write by the tween would show. play() does not begin
    // a finished tween again; restart() does.
    witness->transform().position.z = -4.0f;
    walk->play();
    EXPECT_FALSE(walk->is_playing());
    world.step_frames(60);
    EXPECT_EQ(z(), -4.0f);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumesWhereItWas) {
    walk->play();
    world.step_frames(15);
    walk->pause();
    world.step_frames(100);
    EXPECT_NEAR(z(), 2.5f, 1e-4f);
    walk->play();
    world.step_frames(44);
    EXPECT_TRUE(completions.empty());
    world.step();
    // 15 frames played, 100 paused and the remaining 45 played make 160.
    EXPECT_EQ(completions, (std::vector<uint64_t>{160}));
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndFiresTheCallbackOnce) {
    walk->play();
    world.step_frames(10);
    walk->complete();
    EXPECT_EQ(z(), 10.0f);
    EXPECT_TRUE(walk->is_complete());
    walk->complete();
    world.step_frames(60);
    // The callback runs inside complete(), while the frame count is still 10; a second complete()
    // has no effect.
    EXPECT_EQ(completions, (std::vector<uint64_t>{10}));
}

TEST_F(TweenTest, HoldsStillWhileItsObjectIsInactive) {
    walk->play();
    world.step_frames(30);
    witness->set_active(false);
    world.step_frames(45);
    EXPECT_NEAR(z(), 5.0f, 1e-4f);
    EXPECT_TRUE(walk->is_playing()) << "still playing, only held";
    witness->set_active(true);
    world.step_frames(29);
    EXPECT_TRUE(completions.empty());
    world.step();
    // 30 frames before, 45 held and 30 after make 105: inactive time does not count toward the
    // duration.
    EXPECT_EQ(completions, (std::vector<uint64_t>{105}));
}

TEST_F(TweenTest, ExplicitFromOverridesTheCurrentValue) {
    walk->settings().from = Vec3{0, 0, 4};
    witness->transform().position.z = -1.0f;
    walk->play();
    world.step_frames(30);
    // Half way from 4 to 10. The object's own -1 would have given 4.5.
    EXPECT_NEAR(z(), 7.0f, 1e-4f);
}

TEST_F(TweenTest, CompletionCallbackMayRestartItsOwnTween) {
    int laps = 0;
    walk->on_complete = [&] {
        // The tween must settle its completed state before calling this, or it would overwrite
        // what restart() has just set. Three runs in exactly 180 frames also show that a restart
        // costs no extra frame.
        if (++laps < 3) walk->restart();
    };
    walk->play();
    world.step_frames(180);
    EXPECT_EQ(laps, 3);
    EXPECT_TRUE(walk->is_complete());
}

// loops is the number of cycles, with -1 for endless. An endless case returns before end_z is
// compared.
struct LoopCase {
    int loops;
    engine::LoopType type;
    int frames_to_complete;  // -1: never
    float end_z;
};

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, LoopCountAndTypeDecideTheEndAndWhenItComes) {
    const LoopCase c = GetParam();
    walk->settings().loops = c.loops;
    walk->settings().loop_type = c.type;
    walk->play();
    world.step_frames(90);
    // Frame 90 is 30 frames into the second cycle, on the way from 10 back to 0.
    if (c.type == engine::LoopType::Yoyo) {
        EXPECT_NEAR(z(), 5.0f, 1e-4f) << "half way back in the second cycle";
    }
    if (c.frames_to_complete < 0) {
        world.step_frames(600);
        EXPECT_TRUE(walk->is_playing());
        EXPECT_TRUE(completions.empty());
        return;
    }
    // For 120 frames this steps 29, stopping at frame 119. The expected total must therefore be
    // above 90.
    world.step_frames(c.frames_to_complete - 90 - 1);
    EXPECT_TRUE(completions.empty());
    world.step();
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(z(), c.end_z);
}

// An even number of Yoyo cycles ends at the start value and an odd number at the target; Restart
// ends at the target after its last cycle.
INSTANTIATE_TEST_SUITE_P(Loops, TweenLoops,
                         ::testing::Values(LoopCase{2, engine::LoopType::Yoyo, 120, 0.0f},
                                           LoopCase{3, engine::LoopType::Yoyo, 180, 10.0f},
                                           LoopCase{3, engine::LoopType::Restart, 180, 10.0f},
                                           LoopCase{-1, engine::LoopType::Yoyo, -1, 0.0f},
                                           LoopCase{-1, engine::LoopType::Restart, -1, 0.0f}));

TEST(TweenAutoplay, PlaysFromWhenItWasEnabledWithSettingsMadeAfterAdding) {
    World world;
    GameObject* door = world.create("door");
    auto* swing = door->add<Tween>();  // enabled at once, configured afterwards
    swing->settings().id = "swing";
    swing->settings().property = engine::TweenProperty::LocalRotation;
    swing->settings().to = {0, 90, 0};
    swing->settings().ease = Ease::Linear;
    EXPECT_TRUE(swing->is_playing());
    // The settings made after add() still count, because the tween has not been stepped yet.
    world.step_frames(59);
    EXPECT_FALSE(swing->is_complete());
    world.step();
    EXPECT_TRUE(swing->is_complete());
    EXPECT_EQ(door->transform().euler, (Vec3{0, 90, 0}));
    door->set_active(false);
    door->set_active(true);
    EXPECT_FALSE(swing->is_playing()) << "autoplay is once, not on every enable";
}

TEST(TweenLookup, DrivesTweensByObjectAndId) {
    World world;
    GameObject* a = world.create("a");
    GameObject* b = world.create("b");
    auto* walk_a = a->add<Tween>(walk_settings());
    // Same values under another id and property, so only the lookup can tell the two tweens on a
    // apart.
    TweenSettings turn = walk_settings();
    turn.id = "turn";
    turn.property = engine::TweenProperty::LocalRotation;
    auto* turn_a = a->add<Tween>(turn);
    auto* walk_b = b->add<Tween>(walk_settings());

    EXPECT_EQ(Tweens::find(*a, "walk"), (std::vector<Tween*>{walk_a}));
    EXPECT_EQ(Tweens::play(*a, "walk"), 1);
    EXPECT_TRUE(walk_a->is_playing());
    EXPECT_FALSE(turn_a->is_playing());
    EXPECT_FALSE(walk_b->is_playing()) << "the same id on another object is not touched";
    EXPECT_TRUE(Tweens::is_playing(*a, "walk"));
    EXPECT_FALSE(Tweens::is_playing(*a, "turn"));

    // Empties the unread lines first, so the count below covers only the misspelt id.
    world.log().take_new();
    EXPECT_EQ(Tweens::play(*a, "wlak"), 0);
    EXPECT_EQ(world.log().take_new().size(), 1u) << "a missing id is reported";

    // Without an id it acts on both tweens of a, and walk_a is counted although it was already
    // playing.
    EXPECT_EQ(Tweens::play(*a), 2);
    world.step_frames(20);
    EXPECT_EQ(Tweens::rewind(*a), 2);
    EXPECT_FALSE(Tweens::is_playing(*a));
    EXPECT_EQ(a->transform().position, Vec3{});
    EXPECT_EQ(a->transform().euler, Vec3{});

    // Goes by id over the whole world: walk_a and walk_b, but not turn_a, which stays rewound.
    EXPECT_EQ(Tweens::restart_all(world, "walk"), 2);
    EXPECT_TRUE(walk_b->is_playing());
    EXPECT_EQ(Tweens::complete(*a, "walk"), 1);
    EXPECT_TRUE(Tweens::is_complete(*a, "walk"));
    EXPECT_FALSE(Tweens::is_complete(*a, "turn"));
}

TEST(TweenCopy, CopyHasTheSettingsButNoneOfTheProgress) {
    World world;
    GameObject* original = world.create("guard");
    auto* tween = original->add<Tween>(walk_settings());
    tween->play();
    world.step_frames(60);
    ASSERT_TRUE(tween->is_complete());
    GameObject* copy = world.instantiate(*original);
    auto* copied = copy->get<Tween>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->id(), "walk");
    EXPECT_FALSE(copied->is_complete());
    // Half way from 4 to 10 is 7; had the copy kept the original's start of 0, it would be 5.
    copy->transform().position.z = 4.0f;
    copied->play();
    world.step_frames(30);
    EXPECT_NEAR(copy->transform().position.z, 7.0f, 1e-4f) << "the copy captures its own start";
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
                   Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InBack,
                   Ease::OutBack, Ease::InOutBack}) {
        SCOPED_TRACE(std::string(engine::ease_name(e)));
        EXPECT_EQ(engine::ease(e, 0.0f), 0.0f);
        EXPECT_EQ(engine::ease(e, 1.0f), 1.0f);
        EXPECT_EQ(engine::ease(e, -3.0f), 0.0f) << "progress is clamped";
        EXPECT_EQ(engine::ease(e, 2.0f), 1.0f);
        EXPECT_EQ(engine::parse_ease(engine::ease_name(e)), e);
        // The in-out curves are symmetric about the middle.
        const float a = engine::ease(e, 0.3f), b = engine::ease(e, 0.7f);
        // Symmetry means ease(1 - t) = 1 - ease(t), so the values at 0.3 and 0.7 add up to 1.
        if (engine::ease_name(e).starts_with("InOut")) {
            EXPECT_NEAR(a + b, 1.0f, 1e-5f);
        }
    }
    EXPECT_FALSE(engine::parse_ease("Bounce").has_value());
}

TEST(Easing, CurvesHaveTheirShape) {
    // The In curve is 0.5 * 0.5 = 0.25, and the Out curve mirrors it: 1 - 0.25 = 0.75.
    EXPECT_NEAR(engine::ease(Ease::InQuad, 0.5f), 0.25f, 1e-6f);
    EXPECT_NEAR(engine::ease(Ease::OutQuad, 0.5f), 0.75f, 1e-6f);
    EXPECT_NEAR(engine::ease(Ease::InCubic, 0.5f), 0.125f, 1e-6f);
    EXPECT_NEAR(engine::ease(Ease::OutCubic, 0.5f), 0.875f, 1e-6f);
    // Sampled at 101 points, as the overshoot lies somewhere inside the curve. Back curves leave
    // the range 0 to 1, so their result must not be clamped.
    float peak = 0;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, engine::ease(Ease::OutBack, static_cast<float>(i) / 100));
    EXPECT_GT(peak, 1.05f) << "out-back overshoots before settling";
    EXPECT_LT(engine::ease(Ease::InBack, 0.2f), 0.0f) << "in-back pulls back first";
}

// --- simple timed moves ------------------------------------------------------

struct MoveCase {
    float start;
    float target;
    float duration;
    int frames;
};

class TimedMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(TimedMove, MoveLocalZEndsOnTargetAtItsDurationAndLeavesXYAlone) {
    const MoveCase c = GetParam();
    World world;
    GameObject* drawer = world.create("drawer");
    drawer->transform().position = {3, 4, c.start};
    int done = 0;
    auto handle = engine::move_local_z(*drawer, c.target, c.duration, Ease::InOutQuad, [&] { ++done; });
    EXPECT_TRUE(handle.running());
    world.step_frames(c.frames - 1);
    EXPECT_EQ(done, 0);
    EXPECT_NE(drawer->transform().position.z, c.target);
    drawer->transform().position.x = 8;  // someone else moves x meanwhile
    world.step();
    EXPECT_EQ(done, 1);
    // x is still 8, so the move writes only z and does not put back the x it began with.
    EXPECT_EQ(drawer->transform().position, (Vec3{8, 4, c.target}));
    EXPECT_FALSE(handle.running());
    EXPECT_EQ(drawer->get<engine::TweenRunner>()->count(), 0u) << "finished moves are dropped";
}

INSTANTIATE_TEST_SUITE_P(Moves, TimedMove,
                         ::testing::Values(MoveCase{0, 1, 1.0f, 60}, MoveCase{2, -3, 0.25f, 15},
                                           MoveCase{-1, 5, 2.5f, 150}));

TEST(TimedTurn, RotateLocalZCountsWholeTurnsAndEndsOnTheTargetAngle) {
    World world;
    GameObject* dial = world.create("dial");
    dial->transform().euler = {10, 20, 0};
    // -1080 is three turns. The angle is interpolated as a plain number and not wrapped, so it
    // passes through -360 and is kept as -1080.
    engine::rotate_local_z(*dial, -1080.0f, 1.5f, Ease::Linear);
    world.step_frames(30);
    EXPECT_NEAR(dial->transform().euler.z, -360.0f, 1e-3f) << "a third of the way is one whole turn";
    world.step_frames(59);
    EXPECT_GT(dial->transform().euler.z, -1080.0f);
    world.step();
    EXPECT_EQ(dial->transform().euler, (Vec3{10, 20, -1080}));
}

TEST(TimedMoveHandle, KillStopsWhereItIsWithoutTheCallback) {
    World world;
    GameObject* o = world.create("lid");
    bool done = false;
    auto handle = engine::move_local_z(*o, 1.0f, 1.0f, Ease::Linear, [&] { done = true; });
    world.step_frames(30);
    handle.kill();
    EXPECT_FALSE(handle.running());
    world.step_frames(60);
    EXPECT_NEAR(o->transform().position.z, 0.5f, 1e-4f);
    EXPECT_FALSE(done);
}

TEST(TimedMoveHandle, NewerMoveOfTheSameCoordinateReplacesTheOlder) {
    World world;
    GameObject* o = world.create("lid");
    int first_done = 0;
    auto first = engine::move_local_z(*o, 1.0f, 1.0f, Ease::Linear, [&] { ++first_done; });
    auto turn = engine::rotate_local_z(*o, 90.0f, 1.0f, Ease::Linear);
    world.step_frames(30);
    // Both moves would end on frame 60, so a first move still alive would compete for the same z
    // on that frame.
    auto second = engine::move_local_z(*o, -2.0f, 0.5f, Ease::Linear);
    EXPECT_FALSE(first.running());
    EXPECT_TRUE(turn.running()) << "a turn is a different property";
    world.step_frames(30);
    EXPECT_EQ(o->transform().position.z, -2.0f);
    world.step_frames(60);
    EXPECT_EQ(o->transform().position.z, -2.0f) << "the replaced move never comes back";
    // Being replaced is not completion, so the callback stays silent, as with kill().
    EXPECT_EQ(first_done, 0);
    EXPECT_EQ(o->transform().euler.z, 90.0f);
}

TEST(TimedMoveHandle, MoveDiesWithItsObject) {
    World world;
    GameObject* o = world.create("lid");
    auto handle = engine::move_local_z(*o, 1.0f, 1.0f);
    world.destroy(o);
    world.step();
    // The handle outlives the object and has to notice that it is gone.
    EXPECT_FALSE(handle.running());
    handle.kill();  // harmless on a gone object
}

TEST(TimedMoveHandle, CallbackMayStartTheNextMove) {
    World world;
    GameObject* o = world.create("lift");
    // The next move uses the same coordinate and is added while the runner is still finishing this
    // one. It must survive that, and it starts from the 1.0 just written.
    engine::move_local_z(*o, 1.0f, 0.5f, Ease::Linear,
                         [&] { engine::move_local_z(*o, 0.0f, 0.5f, Ease::Linear); });
    world.step_frames(30);
    EXPECT_EQ(o->transform().position.z, 1.0f);
    world.step_frames(15);
    EXPECT_NEAR(o->transform().position.z, 0.5f, 1e-4f);
    world.step_frames(15);
    EXPECT_EQ(o->transform().position.z, 0.0f);
}

}  // namespace
