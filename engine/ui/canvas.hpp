#pragma once
// Canvas roots, draw order and the interface hit test.

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace engine {

class GameObject;
class World;
class Selectable;
class Graphic;

// The root of an interface hierarchy. Its rectangle is the whole reference
// canvas; a disabled Canvas hides (and stops the pointer for) everything under it.
class Canvas final : public Component {
public:
    // Higher draws on top of lower canvases.
    int sort_order() const { return sort_order_; }
    void set_sort_order(int order);

private:
    int sort_order_ = 0;
};

struct CanvasNode {
    GameObject* object;
    const Canvas* canvas;  // the nearest enclosing canvas
};

// Every active object under an active canvas, bottom to top: by the sort
// order of the nearest canvas (equal orders keep hierarchy order), then depth
// first within it, so later siblings and children draw over earlier ones.
// Objects waiting to be destroyed are left out. The renderer draws in this order.
// Worked out again only after a change of the world's hierarchy revision; the
// list holds until the next call after such a change.
const std::vector<CanvasNode>& canvas_draw_order(const World& world);

// The world's cached draw order and, for the hit test, the objects in it that
// have a Graphic or a Selectable (whether one stops the pointer is read at the
// moment of the hit: enabled flags and raycast_target may change meanwhile).
struct CanvasOrderCache {
    struct Candidate {
        size_t node;  // index into nodes
        // Its components, as ranges of graphics and selectables.
        size_t first_graphic, graphic_end;
        size_t first_selectable, selectable_end;
    };
    uint64_t revision = ~uint64_t{0};
    // Every canvas of the world not yet destroyed, kept by the world as they are
    // made, so that the order is worked out under them alone, not by a walk of
    // every object.
    std::vector<const Canvas*> canvases;
    std::vector<CanvasNode> nodes;
    std::vector<Candidate> candidates;  // in draw order
    std::vector<const Graphic*> graphics;
    std::vector<const Selectable*> selectables;
    // Whether components of a type are Graphics and Selectables, asked once per
    // type: a dynamic_cast that fails walks the whole class tree.
    struct Roles {
        const std::type_info* type;
        bool graphic;
        bool selectable;
    };
    std::vector<Roles> roles;
};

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
