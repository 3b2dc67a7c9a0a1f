#pragma once
// A small scene for exercising the automation protocol on its own: a panel
// with a button and a label, a cube with a collider and a timed routine that
// ticks once a second.

#include <string_view>

namespace engine {
class World;
}

namespace fixture {

constexpr std::string_view kDemoSceneName = "Demo";
void register_demo_scene(engine::World& world);

}  // namespace fixture
