/*
 * Steps a World frame by frame and checks when an Animation's clips start, advance, end and give
 * way to one another. Most tests share a door whose player does not start by itself, and an end
 * callback that records the clip's name with the frame number, so one comparison shows both what
 * ended and when. Sixty steps make a second, which is how clip lengths become the expected frame
 * counts. The autoplay and copy tests build their own world, since they need a player set up
 * differently.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/world.hpp"

using engine::Animation;
using engine::AnimationClip;
using engine::GameObject;
using engine::World;

namespace {

// Leaves the pose unset, so such a clip has timing but moves nothing; tests that watch the pose
// assign one before adding the clip.
AnimationClip clip(std::string name, float length, bool loop = false, float speed = 1.0f) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.loop = loop;
    c.speed = speed;
    return c;
}

// A door with an animation player; the "open" clip swings the door (its pose
// writes the clip time into euler.y so tests can see what the pose was given).
class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        door = world.create("door");
        anim = door->add<Animation>();
        // Must come before the first add_clip: a player left on automatic starts as soon as it is
        // given a clip.
        anim->play_automatically = false;
        AnimationClip open = clip("open", 1.0f);
        open.pose = [](GameObject& o, float t) { o.transform().euler.y = t; };
        // Added first, which makes "open" the default clip.
        anim->add_clip(open);
        anim->add_clip(clip("close", 0.5f));
        anim->add_clip(clip("idle", 2.0f, true));
        anim->on_clip_end = [this](const std::string& name) {
            ended.push_back(name + "@" + std::to_string(world.frame_count()));
        };
    }

    // Frames stepped until the player stops, or -1 if it is still playing after `limit`.
    int frames_until_stopped(int limit = 1000) {
        // Steps before it checks, so the result includes the step in which the player stopped: a
        // one second clip gives 60, not 59.
        for (int i = 1; i <= limit; ++i) {
            world.step();
            if (!anim->is_playing()) return i;
        }
        return -1;
    }

    World world;
    // Both pointers refer to objects made through the world, so they are not deleted here.
    GameObject* door = nullptr;
    Animation* anim = nullptr;
    // One entry per reported end, such as "open@60".
    std::vector<std::string> ended;
};

struct SpeedCase {
    float speed;
    int frames;  // length / speed at 60 frames a second
};

class ClipSpeed : public AnimationTest, public ::testing::WithParamInterface<SpeedCase> {};

// The exact frame matters: rounding in the summed time must not add a frame, for instance a 21st
// at speed 3. The last pose must also land on the clip's end rather than overshoot it.
TEST_P(ClipSpeed, OneSecondClipLastsLengthOverSpeedToTheFrame) {
    anim->set_speed("open", GetParam().speed);
    EXPECT_EQ(anim->speed("open"), GetParam().speed);
    ASSERT_TRUE(anim->play("open"));
    EXPECT_EQ(frames_until_stopped(), GetParam().frames);
    EXPECT_EQ(ended, (std::vector<std::string>{"open@" + std::to_string(GetParam().frames)}));
    EXPECT_FLOAT_EQ(door->transform().euler.y, 1.0f) << "the last pose is the clip's end";
}

INSTANTIATE_TEST_SUITE_P(Speeds, ClipSpeed,
                         ::testing::Values(SpeedCase{1.0f, 60}, SpeedCase{0.5f, 120}, SpeedCase{4.0f, 15},
                                           SpeedCase{2.0f, 30}, SpeedCase{3.0f, 20}));

TEST_F(AnimationTest, ClipStartedInsideAFrameLastsItsLengthFromThatFrame) {
    struct Opener : engine::Component {
        Animation* anim = nullptr;
        void update() override {
            // Equality makes this fire in a single frame, from inside the step rather than between
            // steps.
            if (world().frame_count() == 10) anim->play("open");
        }
    };
    door->add<Opener>()->anim = anim;
    world.step_frames(10);
    ASSERT_TRUE(anim->is_playing("open"));
    EXPECT_FLOAT_EQ(door->transform().euler.y, 0.0f) << "it does not advance in the frame that started it";
    EXPECT_EQ(frames_until_stopped(), 60);
    // Started in frame 10, which does not count towards the clip, plus 60 frames of playing.
    EXPECT_EQ(ended, (std::vector<std::string>{"open@70"}));
}

TEST_F(AnimationTest, SpeedChangeMidClipRescalesTheRest) {
    anim->play("open");
    world.step_frames(30);  // half the clip at speed 1
    anim->set_speed("open", 0.5f);
    // Thirty frames cover 0.5 s of the clip; the other 0.5 s at half speed takes 1 s, or 60
    // frames. Time already played is not rescaled.
    EXPECT_EQ(frames_until_stopped(), 60) << "the second half at half speed takes a second";
}

TEST_F(AnimationTest, PlayingAnotherClipReplacesTheCurrentOneAndStartsItFromZero) {
    anim->play("open");
    world.step_frames(20);
    ASSERT_TRUE(anim->play("close"));
    EXPECT_FALSE(anim->is_playing("open"));
    EXPECT_TRUE(anim->is_playing("close"));
    EXPECT_EQ(anim->current_clip(), "close");
    EXPECT_DOUBLE_EQ(anim->clip_time(), 0.0);
    EXPECT_EQ(frames_until_stopped(), 30);
    // 20 frames of "open" and then 30 for the half second of "close" end at frame 50.
    EXPECT_EQ(ended, (std::vector<std::string>{"close@50"})) << "a replaced clip never reports its end";
}

TEST_F(AnimationTest, PlayingTheSameClipAgainRestartsIt) {
    anim->play("open");
    world.step_frames(40);
    anim->play("open");
    // No step has run since play(), so play() itself must have applied the pose at time 0.
    EXPECT_FLOAT_EQ(door->transform().euler.y, 0.0f) << "restarting poses the first frame";
    EXPECT_EQ(frames_until_stopped(), 60);
}

TEST_F(AnimationTest, LoopingClipNeverEndsAndPosesWrappedTime) {
    AnimationClip spin = clip("spin", 0.5f, true);
    // Starts below any clip time, so a pose that is never called fails the lower bound further
    // down.
    float max_time = -1;
    spin.pose = [&](GameObject&, float t) { max_time = std::max(max_time, t); };
    anim->add_clip(spin);
    anim->play("spin");
    // 600 frames are 10 seconds, or twenty passes through the half second clip.
    EXPECT_EQ(frames_until_stopped(600), -1);
    EXPECT_TRUE(anim->is_playing("spin"));
    EXPECT_TRUE(ended.empty());
    EXPECT_GT(max_time, 0.4f);
    EXPECT_LT(max_time, 0.5f) << "a loop's pose time stays within the clip";
}

TEST_F(AnimationTest, StopEndsPlaybackAndStopByNameOnlyStopsThatClip) {
    anim->play("idle");
    world.step_frames(5);
    anim->stop("open");
    EXPECT_TRUE(anim->is_playing("idle")) << "stopping a clip that is not playing changes nothing";
    anim->stop("idle");
    EXPECT_FALSE(anim->is_playing());
    EXPECT_EQ(anim->current_clip(), "");
    anim->play("open");
    anim->stop();
    EXPECT_FALSE(anim->is_playing());
    // Longer than the 60 frames "open" would have needed, so a late end would show up here.
    world.step_frames(100);
    EXPECT_TRUE(ended.empty()) << "a stopped clip does not report an end";
}

TEST_F(AnimationTest, UnknownClipIsRefusedWithALogLineAndTheCurrentClipGoesOn) {
    anim->play("idle");
    // Throws away whatever was logged so far, so the next take_new() returns only what the refused
    // play() wrote.
    world.log().take_new();
    EXPECT_FALSE(anim->play("dance"));
    const auto lines = world.log().take_new();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("dance"), std::string::npos);
    EXPECT_TRUE(anim->is_playing("idle"));
    EXPECT_FALSE(anim->has_clip("dance"));
    EXPECT_FALSE(anim->is_playing("dance"));
}

TEST_F(AnimationTest, PlayWithoutNamePlaysTheDefaultClip) {
    EXPECT_EQ(anim->default_clip, "open") << "the first clip added is the default";
    // The default is looked up by name when play() is called, so changing it takes effect at once
    // and a name without a clip makes play() fail.
    anim->default_clip = "close";
    ASSERT_TRUE(anim->play());
    EXPECT_TRUE(anim->is_playing("close"));
    anim->default_clip = "missing";
    EXPECT_FALSE(anim->play());
}

TEST_F(AnimationTest, DeactivationStopsThePlayerAndNothingAdvancesWhileInactive) {
    anim->play("open");
    world.step_frames(10);
    // Deactivation drops the running clip instead of pausing it: 10 frames were played, yet
    // nothing resumes or reports an end once the door is active again.
    door->set_active(false);
    EXPECT_FALSE(anim->is_playing());
    world.step_frames(100);
    door->set_active(true);
    EXPECT_FALSE(anim->is_playing()) << "without play_automatically it stays stopped";
    EXPECT_TRUE(ended.empty());
}

TEST(AnimationAutoplay, PlaysTheDefaultClipOnEveryEnableFromItsStart) {
    World world;
    GameObject* fan = world.create("fan");
    auto* anim = fan->add<Animation>();  // enabled before it has clips
    // The player had nothing to start when it was enabled, so adding the first clip sets it going.
    anim->add_clip(clip("blades", 1.0f));
    EXPECT_TRUE(anim->is_playing("blades"));
    // Stops one frame short of the clip's 60 to pin the end to the next step.
    world.step_frames(59);
    EXPECT_TRUE(anim->is_playing());
    world.step();
    EXPECT_FALSE(anim->is_playing()) << "the clip counts from the moment the player was enabled";

    fan->set_active(false);
    // No step runs between the two calls; enabling alone has to restart the finished clip at time
    // 0.
    fan->set_active(true);
    EXPECT_TRUE(anim->is_playing("blades"));
    EXPECT_DOUBLE_EQ(anim->clip_time(), 0.0);
    world.step_frames(60);
    EXPECT_FALSE(anim->is_playing());
}

TEST(AnimationCopy, CopyHasTheClipsButIsNotPlaying) {
    World world;
    GameObject* original = world.create("lamp");
    auto* anim = original->add<Animation>();
    anim->play_automatically = false;
    anim->add_clip(clip("flicker", 1.0f, true));
    anim->play("flicker");
    // Made while the original is playing, to show that the clips are copied but the playback state
    // is not, and that the original plays on.
    GameObject* copy = world.instantiate(*original);
    auto* copied = copy->get<Animation>();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->has_clip("flicker"));
    EXPECT_FALSE(copied->is_playing());
    EXPECT_TRUE(anim->is_playing("flicker"));
}

// A pose may add clips, replace its own and start another clip whose pose adds
// more: the running poses go on with what they captured, and every clip added
// is there afterwards.
TEST_F(AnimationTest, APoseThatAddsClipsRunsOnWithWhatItCaptured) {
    std::vector<std::string> seen;
    // Captured by value, this string keeps its text on the heap. If the running pose were
    // destroyed during its own call, the later reads would touch freed memory.
    const std::string long_word(200, 'w');  // kept out of any small-buffer storage
    AnimationClip grow = clip("grow", 2.0f);
    grow.pose = [this, &seen, long_word](GameObject&, float t) {
        // play() poses time 0 straight away; returning here leaves the real work to the step
        // below.
        if (t == 0.0f) return;
        // Enough additions to make a growing container move its clips while one of their poses is
        // running.
        for (int i = 0; i < 40; ++i) anim->add_clip(clip("extra" + std::to_string(i), 1.0f));
        AnimationClip replacement = clip("grow", 2.0f);
        replacement.pose = [&seen](GameObject&, float) { seen.push_back("replacement"); };
        // Replaces the very clip whose pose is running; the old pose must still finish its
        // remaining lines.
        anim->add_clip(replacement);
        seen.push_back(long_word.substr(0, 3));  // its own capture, after the clips moved
        // Runs the nested pose at once, inside this call, which is why its entry lands between the
        // two "www" entries.
        anim->play("nested");
        seen.push_back(long_word.substr(197));
    };
    AnimationClip nested = clip("nested", 1.0f);
    nested.pose = [this, &seen, long_word](GameObject&, float) {
        for (int i = 0; i < 40; ++i) anim->add_clip(clip("more" + std::to_string(i), 1.0f));
        seen.push_back("nested " + long_word.substr(0, 1));
    };
    anim->add_clip(grow);
    anim->add_clip(nested);
    anim->play("grow");
    world.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"www", "nested w", "www"}));
    EXPECT_TRUE(anim->is_playing("nested"));
    EXPECT_TRUE(anim->has_clip("extra39"));
    EXPECT_TRUE(anim->has_clip("more39"));
    // play() poses immediately, so the replacement's entry appears without another step.
    anim->play("grow");
    EXPECT_EQ(seen.back(), "replacement") << "the replacement is the clip now";
}

}  // namespace
