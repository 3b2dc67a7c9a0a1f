#pragma once
// A small scene for exercising the engine and the automation protocol before
// the game scene exists: a panel with a button and a label, a cube with a
// collider and a timed routine that ticks once a second.

#include <string_view>

namespace engine {
class World;
}

namespace content {

constexpr std::string_view kDemoSceneName = "Demo";
void register_demo_scene(engine::World& world);

}  // namespace content
