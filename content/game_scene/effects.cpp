// Effect templates: hidden objects the game copies when it needs an effect.
// The copies are shown by the code that makes them (the tap effect of the
// scanning phase, the congratulation panel's confetti) and destroyed a
// moment later, so the templates themselves never play.

#include "content/game_scene/game_scene_builders.hpp"
#include "content/game_scene/scene_builder_util.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/world.hpp"
#include "game/core/zev_game_manager.hpp"

namespace content::scene {

void build_effect_templates(engine::World& w, ZEV_GameManager& game) {
    GameObject* templates = w.create("EffectTemplates");

    // A puff of white-blue sparks where a tap on a suspect lands (world units, scaled per scene).
    GameObject* tap = make_node(w, templates, "suspectClickParticle");
    engine::ParticleSettings puff;
    puff.duration = 0.4f;
    puff.loop = false;
    puff.play_on_awake = true;
    puff.rate_over_time = 0;
    puff.burst_count = 24;
    puff.start_lifetime = 0.6f;
    puff.lifetime_variation = 0.2f;
    puff.start_speed = 90;
    puff.speed_variation = 30;
    puff.start_size = 6;
    puff.start_color = {0.85f, 0.95f, 1.0f, 1.0f};
    puff.end_color = {0.4f, 0.7f, 1.0f, 0.0f};
    puff.direction = {0, 1, 0};
    puff.cone_angle = 70;
    tap->add<engine::ParticleSystem>(puff);
    tap->set_active(false);
    game.suspectClickParticle = tap;

    // Confetti for the congratulation panel, spawned under a panel's confetti
    // parent at scale 30: one unit of this effect is 30 canvas pixels.
    GameObject* confetti = make_node(w, templates, "congratulationParticle");
    engine::ParticleSettings c;
    c.duration = 1.0f;
    c.loop = false;
    c.play_on_awake = true;
    c.rate_over_time = 40;
    c.burst_count = 60;
    c.start_lifetime = 1.8f;
    c.lifetime_variation = 0.3f;
    c.start_speed = 14;
    c.speed_variation = 5;
    c.start_size = 0.5f;
    c.size_variation = 0.2f;
    c.start_color = {1.0f, 0.85f, 0.2f, 1.0f};
    c.end_color = {0.9f, 0.2f, 0.6f, 0.8f};
    c.gravity = {0, -12, 0};
    c.direction = {0, 1, 0};
    c.cone_angle = 50;
    confetti->add<engine::ParticleSystem>(c);
    confetti->set_active(false);
    game.congratulationParticle = confetti;
}

}  // namespace content::scene
