// Animation players, tweens, timed moves and particle systems that have
// nothing to do are left out of the animation step, and come back when they
// play again, in their place by creation.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/tween_runner.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/world.hpp"

namespace engine {
namespace {

TweenSettings move_settings(float duration) {
    TweenSettings s;
    s.id = "move";
    s.to = {0, 0, 1};
    s.duration = duration;
    s.ease = Ease::Linear;
    s.autoplay = false;
    return s;
}

struct IdleCase {
    const char* name;
    // Adds the player to `o`; it is idle within a second.
    std::function<void(GameObject& o)> add;
    // Starts it; it has finished within a second.
    std::function<void(GameObject& o)> start;
};

void PrintTo(const IdleCase& c, std::ostream* os) { *os << c.name; }

class IdleAnimation : public testing::TestWithParam<IdleCase> {};

TEST_P(IdleAnimation, LeavesTheStepWhenDoneAndComesBackWhenStarted) {
    World world;
    GameObject* o = world.create("o");
    GetParam().add(*o);
    world.step_seconds(1.0);
    EXPECT_EQ(world.animating_count(), 0u) << "idle once what it did on its own is over";
    for (int round = 0; round < 2; ++round) {
        GetParam().start(*o);
        EXPECT_EQ(world.animating_count(), 1u) << "round " << round;
        world.step_frames(3);
        EXPECT_EQ(world.animating_count(), 1u) << "still playing, round " << round;
        world.step_seconds(1.0);
        EXPECT_EQ(world.animating_count(), 0u) << "finished, round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Players, IdleAnimation,
    testing::Values(
        IdleCase{"tween", [](GameObject& o) { o.add<Tween>(move_settings(0.5f)); },
                 [](GameObject& o) { Tweens::restart(o, "move"); }},
        IdleCase{"animation",
                 [](GameObject& o) {
                     auto* a = o.add<Animation>();
                     a->play_automatically = false;
                     a->add_clip({"wave", 0.5f, false, 1.0f, {}});
                 },
                 [](GameObject& o) { o.get<Animation>()->play("wave"); }},
        IdleCase{"timed move", [](GameObject& o) { move_local_z(o, 0.0f, 0.0f); },
                 [](GameObject& o) { move_local_z(o, 2.0f, 0.5f); }},
        IdleCase{"particles",
                 [](GameObject& o) {
                     ParticleSettings s;
                     s.play_on_awake = false;
                     s.loop = false;
                     s.duration = 0.3f;
                     s.start_lifetime = 0.4f;
                     o.add<ParticleSystem>(s);
                 },
                 [](GameObject& o) { o.get<ParticleSystem>()->play(); }}),
    [](const testing::TestParamInfo<IdleCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

// A completion callback that plays two idle tweens: the one made later than
// it moves in the same step (a zero-length tween completes there), the one
// made earlier waits for the next step, as if neither had ever left.
TEST(IdleAnimationOrder, WokenInTheStepTheyMoveWhereTheirPlaceComes) {
    World world;
    std::vector<std::string> completed;
    auto tween = [&](const char* name, float duration) {
        GameObject* o = world.create(name);
        return o->add<Tween>(move_settings(duration), [&completed, &world, name] {
            completed.push_back(std::string(name) + "@" + std::to_string(world.frame_count()));
        });
    };
    Tween* earlier = tween("earlier", 0.0f);
    Tween* caller = tween("caller", 1.0f / 60.0f);
    Tween* later = tween("later", 0.0f);
    world.step();
    caller->on_complete = [&] {
        completed.push_back("caller@" + std::to_string(world.frame_count()));
        earlier->restart();
        later->restart();
    };
    caller->play();
    EXPECT_EQ(world.animating_count(), 1u);
    world.step_frames(3);
    EXPECT_EQ(completed, (std::vector<std::string>{"caller@2", "later@2", "earlier@3"}));
    EXPECT_EQ(world.animating_count(), 0u);
}

// Drives a track the way the animation step drove every playing tween before
// they could leave it: advanced in every step, moving only while `running`.
class EveryStepTrack : public Component {
public:
    EveryStepTrack(TweenSettings settings, GameObject& target, std::function<bool()> running)
        : track(std::move(settings)), target_(target), running_(std::move(running)) {}
    TweenTrack track;
    bool wants_animate() const override { return true; }
    bool animate(float) override {
        track.advance(target_, time(), running_());
        return true;
    }

private:
    GameObject& target_;
    std::function<bool()> running_;
};

// Calls `act` in its update, its late update or its turn in the animation step.
class Toggler : public Component {
public:
    enum Phase { Update, LateUpdate, Animate };
    std::function<void(Phase)> act;
    bool wants_animate() const override { return true; }
    bool animate(float) override {
        if (act) act(Animate);
        return true;
    }

protected:
    void update() override {
        if (act) act(Update);
    }
    void late_update() override {
        if (act) act(LateUpdate);
    }
};

TweenSettings swing_settings(int loops) {
    TweenSettings s;
    s.to = {3, -1, 2};
    s.from = Vec3{0, 0, 0};
    s.duration = 0.4f;
    s.delay = 0.1f;
    s.loops = loops;
    s.loop_type = LoopType::Yoyo;
    s.ease = Ease::InOutSine;
    s.autoplay = false;
    return s;
}

// A tween or timed move playing while its object is inactive (or it is
// disabled) leaves the animation step and comes back with on_enable. Wherever
// in the frame its object is hidden and shown again (before the step, after
// it, in the step before or after its turn), it moves exactly as a track
// advanced in every step does.
TEST(IdleAnimationOrder, PlayersOfInactiveObjectsMoveAsIfAdvancedInEveryStep) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        auto pick = [&](unsigned n) { return static_cast<int>(random() % n); };
        World world;
        Toggler* early = world.create("early")->add<Toggler>();
        GameObject* parent = world.create("parent");
        GameObject* swung = world.create("swung", parent);
        GameObject* reference = world.create("reference");
        GameObject* moved = world.create("moved", parent);
        GameObject* moved_reference = world.create("moved reference");
        const int loops = seed % 2 ? 5 : -1;
        Tween* tween = swung->add<Tween>(swing_settings(loops));
        auto* tween_reference = reference->add<EveryStepTrack>(
            swing_settings(loops), *reference, [tween] { return tween->active_and_enabled(); });
        auto* runner = moved->add<TweenRunner>();
        auto* runner_reference = moved_reference->add<EveryStepTrack>(
            swing_settings(loops), *moved_reference, [runner] { return runner->active_and_enabled(); });
        Toggler* late = world.create("late")->add<Toggler>();
        world.step();
        tween->play();
        tween_reference->track.play(*reference, world.time());
        runner->run(swing_settings(loops), {});
        runner_reference->track.play(*moved_reference, world.time());

        // Each frame, maybe one change at one moment of the frame.
        int phase = -1, action = 0;
        auto act = [&](Toggler::Phase now, bool early_one) {
            const int wanted = now == Toggler::Animate ? (early_one ? 2 : 3) : now;
            if (phase != wanted) return;
            phase = -1;
            switch (action) {
                case 0:
                    swung->set_active(!swung->active_self());
                    break;
                case 1:
                    parent->set_active(!parent->active_self());
                    break;
                case 2:
                    tween->set_enabled(!tween->enabled());
                    break;
                case 3:
                    runner->set_enabled(!runner->enabled());
                    break;
                default:
                    moved->set_active(!moved->active_self());
                    break;
            }
        };
        early->act = [&](Toggler::Phase p) { act(p, true); };
        late->act = [&](Toggler::Phase p) { act(p, false); };

        int parked_frames = 0;
        for (int frame = 0; frame < 240; ++frame) {
            if (pick(3) == 0) {
                phase = pick(4);
                action = pick(5);
            }
            world.step();
            ASSERT_EQ(
                std::memcmp(&swung->transform().position, &reference->transform().position, sizeof(Vec3)), 0)
                << "frame " << frame;
            ASSERT_EQ(tween->elapsed(), tween_reference->track.elapsed()) << "frame " << frame;
            ASSERT_EQ(std::memcmp(&moved->transform().position, &moved_reference->transform().position,
                                  sizeof(Vec3)),
                      0)
                << "frame " << frame;
            if (tween->is_playing() && !tween->active_and_enabled() && world.animating_count() < 6)
                ++parked_frames;
        }
        EXPECT_GT(parked_frames, 0) << "the tween left the step while it waited";
    }
}

}  // namespace
}  // namespace engine
