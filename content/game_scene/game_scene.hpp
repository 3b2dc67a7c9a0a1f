#pragma once
// The game scene: one level of the game. Every level is a fresh load of it;
// the environment shown, the level number and the money come from the
// preference store.

#include <functional>
#include <string>
#include <string_view>

namespace engine {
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

// Builds the scene's objects into the world (what a load of the scene runs).
void build_game_scene(engine::World& world, const GameSceneHooks& hooks = {});

}  // namespace content
