/*
 * Drives particle effects through a world stepped frame by frame and checks how many particles
 * appear, how long they live and where they go. Most tests take the short one-shot settings from
 * puff(), change a few fields, add the component to an object, call play() and step the world.
 * Sixty frames make one second, so expected frame numbers follow from durations and lifetimes. The
 * watch() helper turns a run into counts and last-seen frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/particles/particle_system.hpp"
#include "engine/world.hpp"

using engine::GameObject;
using engine::ParticleSettings;
using engine::ParticleSystem;
using engine::Vec3;
using engine::World;

namespace {

// Ten particles a second for one second, each living half a second.
ParticleSettings puff() {
    // Play on awake is off so that a test decides when the cycle starts; the tests override only
    // the fields they are about.
    ParticleSettings s;
    s.duration = 1.0f;
    s.loop = false;
    s.play_on_awake = false;
    s.rate_over_time = 10.0f;
    s.start_lifetime = 0.5f;
    s.start_speed = 2.0f;
    s.cone_angle = 30.0f;
    return s;
}

// The frame fields count from 1 within one watch() call, not from the start of the world, and stay
// -1 if the state was never seen.
struct EffectRun {
    int emitted = 0;         // particles seen appearing
    int last_emitting = -1;  // last frame on which it was still emitting
    int last_alive = -1;     // last frame on which any particle was alive
    int last_playing = -1;
};

// Steps `frames` frames and counts what the effect did.
EffectRun watch(World& world, ParticleSystem& fx, int frames) {
    EffectRun r;
    for (int i = 1; i <= frames; ++i) {
        // State is read after the step, so frame i shows the effect at i/60 s after the call.
        world.step();
        // Particles are born at the end of a step, so this frame's births have age 0.
        for (const auto& p : fx.particles())
            if (p.age == 0.0) ++r.emitted;
        if (fx.is_emitting()) r.last_emitting = i;
        if (fx.particle_count() > 0) r.last_alive = i;
        if (fx.is_playing()) r.last_playing = i;
    }
    return r;
}

TEST(Particles, OneShotEmitsForItsDurationThenDiesOut) {
    World world;
    auto* fx = world.create("dust")->add<ParticleSystem>(puff());
    EXPECT_FALSE(fx->is_playing());
    fx->play();
    EXPECT_TRUE(fx->is_playing());
    const EffectRun r = watch(world, *fx, 200);
    EXPECT_EQ(r.emitted, 10) << "rate times duration";
    // Frame 60 is exactly one second, when the duration is used up, so 59 is the last frame that
    // still reports emission.
    EXPECT_EQ(r.last_emitting, 59) << "emission ends at one second";
    // The last birth falls on frame 60 and half a second is 30 frames, so that particle is gone on
    // frame 90.
    EXPECT_EQ(r.last_playing, 89) << "playing until the last particle, born at 1 s, dies at 1.5 s";
    EXPECT_EQ(r.last_alive, r.last_playing);
    EXPECT_EQ(fx->particle_count(), 0u);
}

TEST(Particles, BurstComesAtPlayAndAtEveryLoop) {
    World world;
    ParticleSettings s = puff();
    s.rate_over_time = 0;
    s.burst_count = 5;
    s.loop = true;
    s.start_lifetime = 0.25f;
    auto* fx = world.create("sparks")->add<ParticleSystem>(s);
    fx->play();
    // play() emits the first burst itself, before any step. Those five have aged by the time
    // watch() first looks, so they are missing from its count of 15.
    EXPECT_EQ(fx->particle_count(), 5u);
    const EffectRun r = watch(world, *fx, 180);
    EXPECT_EQ(r.emitted, 15) << "a burst at 1 s, 2 s and 3 s";
    EXPECT_TRUE(fx->is_emitting()) << "a looping effect goes on";
}

TEST(Particles, StopEndsEmissionAndLetsParticlesDieOutClearRemovesThem) {
    World world;
    ParticleSettings s = puff();
    s.loop = true;
    s.start_lifetime = 1.0f;
    auto* fx = world.create("smoke")->add<ParticleSystem>(s);
    fx->play();
    world.step_frames(60);
    // At ten a second and a life of one second, about ten particles are alive here, enough for the
    // dying out to be seen.
    ASSERT_GT(fx->particle_count(), 5u);
    fx->stop();
    EXPECT_FALSE(fx->is_emitting());
    EXPECT_TRUE(fx->is_playing()) << "particles still alive count as playing";
    const EffectRun r = watch(world, *fx, 120);
    EXPECT_EQ(r.emitted, 0);
    // The youngest was born on the frame just before stop(), so its 60 frames of life end on
    // watched frame 60.
    EXPECT_EQ(r.last_playing, 59) << "the youngest particle lives its second out";

    fx->play();
    world.step_frames(30);
    ASSERT_GT(fx->particle_count(), 0u);
    fx->stop();
    // Both calls are needed for is_playing() to turn false at once: stop() ends emission and
    // clear() removes the living particles.
    fx->clear();
    EXPECT_EQ(fx->particle_count(), 0u);
    EXPECT_FALSE(fx->is_playing());
}

TEST(Particles, PlayWhileEmittingDoesNotRestartTheCycle) {
    World world;
    auto* fx = world.create("dust")->add<ParticleSystem>(puff());
    fx->play();
    world.step_frames(30);
    fx->play();
    EXPECT_NEAR(fx->cycle_time(), 0.5, 1e-9);
    // Half of the one-second cycle is already spent, so emission ends on watched frame 30. A
    // restart by the second play() would have moved the last emitting frame to 59.
    EXPECT_EQ(watch(world, *fx, 60).last_emitting, 29);
}

TEST(Particles, CountNeverPassesTheLimit) {
    World world;
    ParticleSettings s = puff();
    s.loop = true;
    s.rate_over_time = 1000.0f;
    s.burst_count = 500;
    // Longer than the two seconds stepped, so no particle dies and the count must stay at the
    // limit once reached.
    s.start_lifetime = 10.0f;
    s.max_particles = 64;
    auto* fx = world.create("storm")->add<ParticleSystem>(s);
    fx->play();
    for (int i = 0; i < 120; ++i) {
        world.step();
        // Checked after each step, because both the burst of 500 and the steady rate ask for far
        // more than 64.
        ASSERT_LE(fx->particle_count(), 64u);
    }
    EXPECT_EQ(fx->particle_count(), 64u);
}

TEST(Particles, PlayOnAwakePlaysOnEnableAndDeactivationClears) {
    World world;
    GameObject* o = world.create("torch");
    ParticleSettings s = puff();
    s.play_on_awake = true;
    s.loop = true;
    auto* fx = o->add<ParticleSystem>(s);
    // The object is already active when the component is added, so the effect starts there without
    // a step or a play() call.
    EXPECT_TRUE(fx->is_playing());
    world.step_frames(30);
    EXPECT_GT(fx->particle_count(), 0u);
    o->set_active(false);
    EXPECT_FALSE(fx->is_playing());
    EXPECT_EQ(fx->particle_count(), 0u);
    o->set_active(true);
    // Reactivation starts emission again by itself, although the deactivation had ended the
    // effect.
    EXPECT_TRUE(fx->is_emitting());
}

TEST(Particles, GravityPullsAndVelocityMovesParticles) {
    World world;
    ParticleSettings s = puff();
    s.rate_over_time = 0;
    s.burst_count = 1;
    s.start_speed = 3.0f;
    // With no cone the particle leaves exactly along the direction, so its x speed is the start
    // speed.
    s.cone_angle = 0;
    s.direction = {1, 0, 0};
    s.gravity = {0, -10, 0};
    s.start_lifetime = 5;
    auto* fx = world.create("drop")->add<ParticleSystem>(s);
    fx->play();
    world.step_frames(60);
    ASSERT_EQ(fx->particle_count(), 1u);
    const engine::Particle& p = fx->particles()[0];
    EXPECT_NEAR(p.velocity.x, 3.0f, 1e-4f);
    EXPECT_NEAR(p.velocity.y, -10.0f, 1e-3f);
    EXPECT_NEAR(p.position.x, 3.0f, 1e-3f);
    // The tolerance leaves room for stepwise integration: updating velocity before position over
    // 60 steps gives about -5.08 rather than -5.
    EXPECT_NEAR(p.position.y, -5.0f, 0.2f) << "about half g t squared after a second";
    EXPECT_NEAR(p.age, 1.0, 1e-9);
}

TEST(Particles, ColourBlendsFromStartToEndOverALife) {
    World world;
    ParticleSettings s = puff();
    s.rate_over_time = 0;
    s.burst_count = 1;
    s.start_lifetime = 1.0f;
    s.start_color = {1, 0, 0, 1};
    s.end_color = {0, 0, 1, 0};
    auto* fx = world.create("ember")->add<ParticleSystem>(s);
    fx->play();
    // Half of the one-second life, so red, blue and alpha are each midway between their end
    // values.
    world.step_frames(30);
    ASSERT_EQ(fx->particle_count(), 1u);
    const engine::Color c = fx->particles()[0].color;
    EXPECT_NEAR(c.r, 0.5f, 1e-4f);
    EXPECT_NEAR(c.b, 0.5f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
}

// Runs a fresh world from the given seed and returns copies of the living particles' positions,
// which outlast the world. Radius, speed and lifetime all vary, so the random draws show in the
// result.
std::vector<Vec3> positions_after(uint64_t seed, int frames) {
    World world({}, engine::ClockMode::Fixed, seed);
    ParticleSettings s = puff();
    s.loop = true;
    s.emit_radius = 0.5f;
    s.speed_variation = 1.0f;
    s.lifetime_variation = 0.2f;
    auto* fx = world.create("dust")->add<ParticleSystem>(s);
    fx->play();
    world.step_frames(frames);
    std::vector<Vec3> out;
    for (const auto& p : fx->particles()) out.push_back(p.position);
    return out;
}

TEST(Particles, SameSeedGivesTheSameParticlesAnotherSeedOthers) {
    const auto a = positions_after(7, 45);
    // Two empty lists would compare equal and prove nothing about the seed.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, positions_after(7, 45));
    EXPECT_NE(a, positions_after(8, 45));
}

TEST(Particles, EmissionDoesNotShiftTheGamesRandomNumbers) {
    // Two worlds with the same seed whose effects emit very different numbers of
    // particles: the game's own generator must read the same afterwards.
    auto next_after = [](float rate) {
        World world({}, engine::ClockMode::Fixed, 99);
        ParticleSettings s = puff();
        s.rate_over_time = rate;
        world.create("fx")->add<ParticleSystem>(s)->play();
        world.step_frames(30);
        // Half a second at rate 500 asks for about 250 particles, at rate 1 for hardly one. Equal
        // next values show that emission draws nothing from this generator that depends on the
        // count.
        return world.random().next_u64();
    };
    EXPECT_EQ(next_after(1.0f), next_after(500.0f));
}

TEST(Particles, WorldSpaceParticlesStartAtTheObjectsWorldPosition) {
    World world;
    GameObject* o = world.create("chimney");
    o->transform().position = {10, 2, 0};
    ParticleSettings s = puff();
    s.rate_over_time = 0;
    s.burst_count = 3;
    s.world_space = true;
    // With no speed and no step after play(), the burst still stands where it was born, so the
    // positions can be compared exactly.
    s.start_speed = 0;
    auto* fx = o->add<ParticleSystem>(s);
    fx->play();
    for (const auto& p : fx->particles()) EXPECT_EQ(p.position, (Vec3{10, 2, 0}));
}

}  // namespace
