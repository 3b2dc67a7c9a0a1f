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

    // A puff of white-blue sparks where a tap on a suspect lands (world units,
    // scaled per scene): a wide flash that slows and fades, round a few quick
    // bright sparks shooting up from the middle.
    GameObject* tap = make_node(w, templates, "suspectClickParticle");
    engine::ParticleSettings puff;
    puff.duration = 0.4f;
    puff.loop = false;
    puff.play_on_awake = true;
    puff.rate_over_time = 0;
    puff.burst_count = 28;
    puff.start_lifetime = 0.6f;
    puff.lifetime_variation = 0.2f;
    puff.start_speed = 90;
    puff.speed_variation = 30;
    puff.start_size = 7;
    puff.size_variation = 2;
    puff.start_color = {0.85f, 0.95f, 1.0f, 1.0f};
    puff.end_color = {0.4f, 0.7f, 1.0f, 0.0f};
    puff.gravity = {0, -60, 0};
    puff.direction = {0, 1, 0};
    puff.cone_angle = 80;
    puff.emit_radius = 4;
    tap->add<engine::ParticleSystem>(puff);
    GameObject* sparks = make_node(w, tap, "Sparks");
    engine::ParticleSettings bright = puff;
    bright.burst_count = 10;
    bright.start_lifetime = 0.35f;
    bright.lifetime_variation = 0.1f;
    bright.start_speed = 200;
    bright.speed_variation = 40;
    bright.start_size = 3;
    bright.size_variation = 1;
    bright.start_color = {1.0f, 1.0f, 0.8f, 1.0f};
    bright.end_color = {1.0f, 0.85f, 0.3f, 0.0f};
    bright.cone_angle = 35;
    bright.emit_radius = 0;
    sparks->add<engine::ParticleSystem>(bright);
    tap->set_active(false);
    game.suspectClickParticle = tap;

    // Confetti for the congratulation panel, spawned under a panel's confetti
    // parent at scale 30: one unit of this effect is 30 canvas pixels. The gold
    // pieces come from the effect itself, the other colours from its children,
    // each at the same scale (a canvas effect's size is its own object's scale).
    GameObject* confetti = make_node(w, templates, "congratulationParticle");
    engine::ParticleSettings c;
    c.duration = 1.0f;
    c.loop = false;
    c.play_on_awake = true;
    c.rate_over_time = 30;
    c.burst_count = 40;
    c.start_lifetime = 2.0f;
    c.lifetime_variation = 0.4f;
    c.start_speed = 18;
    c.speed_variation = 7;
    c.start_size = 0.55f;
    c.size_variation = 0.25f;
    c.start_color = {1.0f, 0.85f, 0.2f, 1.0f};
    c.end_color = {1.0f, 0.6f, 0.1f, 0.7f};
    c.gravity = {0, -16, 0};
    c.direction = {0, 1, 0};
    c.cone_angle = 65;
    c.emit_radius = 1.5f;
    confetti->add<engine::ParticleSystem>(c);
    struct Piece {
        const char* name;
        Color from, to;
    };
    const Piece pieces[] = {{"Confetti_Red", {0.95f, 0.2f, 0.3f, 1}, {0.8f, 0.1f, 0.5f, 0.7f}},
                            {"Confetti_Blue", {0.2f, 0.55f, 1.0f, 1}, {0.4f, 0.3f, 0.95f, 0.7f}},
                            {"Confetti_Green", {0.25f, 0.85f, 0.35f, 1}, {0.1f, 0.7f, 0.6f, 0.7f}}};
    for (const Piece& p : pieces) {
        GameObject* colour = make_node(w, confetti, p.name);
        colour->transform().scale = {30, 30, 30};
        engine::ParticleSettings more = c;
        more.burst_count = 25;
        more.rate_over_time = 15;
        more.start_color = p.from;
        more.end_color = p.to;
        colour->add<engine::ParticleSystem>(more);
    }
    confetti->set_active(false);
    game.congratulationParticle = confetti;
}

}  // namespace content::scene
