// Animation players, tweens, timed moves and particle systems that have
// nothing to do are left out of the animation step, and come back when they
// play again, in their place by creation.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/tween/tween.hpp"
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

}  // namespace
}  // namespace engine
