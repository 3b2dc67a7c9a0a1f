#pragma once
// Routes pointer events: the topmost active, interactable interface element
// under the pointer takes it; a press no element takes goes to the collider
// under the pointer, which then also gets the drag and the release.

#include "engine/input.hpp"
#include "engine/ref.hpp"

namespace engine {

class World;
class GameObject;

class PointerRouter {
public:
    explicit PointerRouter(World& world) : world_(world) {}
    // Delivers one event; returns true when an interface element took it.
    bool deliver(const PointerEvent& event);

private:
    World& world_;
    Ref<GameObject> pressed_scene_object_;
};

}  // namespace engine
