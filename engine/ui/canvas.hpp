#pragma once
// Canvas roots, draw order and the interface hit test.

#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace engine {

class GameObject;
class World;
class Selectable;

// The root of an interface hierarchy. Its rectangle is the whole reference
// canvas; a disabled Canvas hides (and stops the pointer for) everything under it.
class Canvas : public Component {
public:
    int sort_order = 0;  // higher draws on top of lower canvases
};

struct CanvasNode {
    GameObject* object;
    const Canvas* canvas;  // the nearest enclosing canvas
};

// Every active object under an active canvas, bottom to top: by the sort
// order of the nearest canvas (equal orders keep hierarchy order), then depth
// first within it, so later siblings and children draw over earlier ones.
// Objects waiting to be destroyed are left out. The renderer draws in this order.
std::vector<CanvasNode> canvas_draw_order(const World& world);

// Whether an object stops the pointer: it has an enabled Graphic that is a
// raycast target, or an enabled Selectable. Says nothing about its rectangle.
bool is_pointer_target(const GameObject& object);

// The first enabled Selectable on `object` or its ancestors, up to the canvas root.
Selectable* selectable_for(GameObject& object);

struct InterfaceHit {
    GameObject* object = nullptr;      // topmost pointer target under the point, or nullptr
    Selectable* selectable = nullptr;  // the element that takes the press, if any
    explicit operator bool() const { return object != nullptr; }
};

// The topmost interface element under a screen point.
InterfaceHit interface_hit_at(const World& world, Vec2 point);

}  // namespace engine
