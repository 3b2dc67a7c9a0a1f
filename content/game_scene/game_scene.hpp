#pragma once
// The game scene: one level of the game. Every level is a fresh load of it;
// the environment shown, the level number and the money come from the
// preference store.

#include <string_view>

namespace engine {
class World;
}

namespace content {

constexpr std::string_view kGameSceneName = "ZodurEzudovidOder";

// Registers the game scene with the world under kGameSceneName.
void register_game_scene(engine::World& world);

// Builds the scene's objects into the world (what a load of the scene runs).
void build_game_scene(engine::World& world);

}  // namespace content
