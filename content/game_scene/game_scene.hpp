#pragma once
// The game scene: one level of the game. Every level is a fresh load of it;
// the environment shown, the level number and the money come from the
// preference store.

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Assets;
class World;
}

namespace content {

constexpr std::string_view kGameSceneName = "ZodurEzudovidOder";

// What the host of the game hears from the scene it runs.
struct GameSceneHooks {
    // At each level start that finds a stored catalogue: why it is not played (the game's own
    // catalogue is, and the stored text is kept), or "" when it is.
    std::function<void(const std::string&)> stored_catalogue_checked;
};

// Registers the game scene with the world under kGameSceneName.
void register_game_scene(engine::World& world, GameSceneHooks hooks = {});

// Builds the scene's objects into the world (what a load of the scene runs). Its pictures and
// meshes are made when first drawn, so a headless game never makes them.
void build_game_scene(engine::World& world, const GameSceneHooks& hooks = {});

// Makes now what a window shows of the built scene from its first frames: every mesh and the
// scene's pictures (not the clue pictures and faces, which wait until a level shows them).
// A window does it while it opens, off the thread that draws.
void prepare_scene_for_showing(const engine::Assets& assets);

}  // namespace content
