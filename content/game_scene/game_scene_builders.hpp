#pragma once
// The game scene's builders, one per area. Each builds its part of the scene
// and binds the manager fields that point into it, so whoever reads a builder
// sees both the objects and what the game reaches them through.

#include <string>
#include <vector>

#include "engine/game_object.hpp"
#include "game/core/level_data.hpp"

namespace engine {
class World;
}

class ZEV_GameManager;
class ZEV_UIManager;
class EnvironmentManager;

namespace content::scene {

// What the environments builder hands to the builders after it.
struct EnvironmentParts {
    engine::GameObject* interrogation_room = nullptr;
    // The node the three persons and the jail bars stand under.
    engine::GameObject* line_up = nullptr;
};

// The four crime scenes and the interrogation room with its lie-detector rig;
// binds `environmentObjects`, the clue pictures and the rig's fields.
EnvironmentParts build_environments(engine::World& w, const LevelData& catalogue,
                                    EnvironmentManager& environments, ZEV_GameManager& game);

// The head look (content/characters) person 1 to 3 wears in crime scene `environment`.
int head_look_of(int environment, int person);

// The three persons of the line-up; binds `investigationPeople`.
void build_people(engine::World& w, const EnvironmentParts& parts, ZEV_GameManager& game);

// The scene camera, tagged "MainCamera", placed on the spot that starts active.
engine::GameObject* build_main_camera(engine::World& w, int first_active_spot);
// The fourteen camera spots; binds `cameraSpots`. Only `first_active_spot` starts active.
void build_camera_spots(engine::World& w, ZEV_GameManager& game, int first_active_spot);
// The spot whose view the level opens on: the first intro view of the stored crime scene.
int opening_camera_spot(engine::World& w);

// The effect templates copied at run time; binds `suspectClickParticle` and `congratulationParticle`.
void build_effect_templates(engine::World& w, ZEV_GameManager& game);

// The interface: every panel and button of the interface manager, and the
// clipboard's row container and row template of the game manager.
void build_canvas(engine::World& w, ZEV_UIManager& ui, ZEV_GameManager& game);

// --- pieces of the canvas, one per area ---
void build_investigation_panels(engine::World& w, engine::GameObject* canvas, ZEV_UIManager& ui);
void build_interrogation_panels(engine::World& w, engine::GameObject* canvas, ZEV_UIManager& ui,
                                ZEV_GameManager& game);
void build_verdict_panels(engine::World& w, engine::GameObject* canvas, ZEV_UIManager& ui);

// Clue pictures of a crime scene, slot order (environment 0 to 3).
std::vector<std::string> clue_pictures_of(int environment);

}  // namespace content::scene
