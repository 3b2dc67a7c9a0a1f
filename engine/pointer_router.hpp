#pragma once
// Routes pointer events: the topmost active, interactable interface element
// under the pointer takes it; a press no element takes goes to the collider
// under the pointer, which then also gets the drag and the release.
//
// Interface: the press goes to the topmost pointer target (see
// engine/ui/canvas.hpp) and, through it, to the first enabled Selectable on it
// or its ancestors. A release over that same Selectable taps it; moves while
// held let a slider follow. A target with no Selectable just swallows the press.
//
// Scene: a press that no interface element takes casts a ray from the main
// camera; every active and enabled component of the hit collider's object gets
// on_pointer_down, then on_pointer_drag for each move and on_pointer_up on
// release, wherever the pointer has gone meanwhile.

#include <cstdint>
#include <optional>

#include "engine/input.hpp"
#include "engine/math.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ref.hpp"

namespace engine {

class World;
class GameObject;
class Component;
class Selectable;

class PointerRouter {
public:
    explicit PointerRouter(World& world) : world_(world) {}
    // Delivers one event; returns true when an interface element took it
    // (a press on the interface, or the move / release of such a press).
    bool deliver(const PointerEvent& event);

    // Layers whose colliders the pointer can press.
    uint32_t pointer_layer_mask = kAllLayers;

    // Whether a press at `point` would be taken by the interface.
    bool is_interface_hit_at(Vec2 point) const;
    // The collider's object a press at `point` would reach (when no interface element takes it).
    GameObject* scene_object_at(Vec2 point) const;

    bool pointer_held() const { return held_; }
    Selectable* pressed_selectable() const { return pressed_selectable_.get(); }
    GameObject* pressed_scene_object() const { return pressed_scene_object_.get(); }

private:
    bool press(Vec2 point);
    bool move(Vec2 point);
    bool release(Vec2 point);
    // Ends the current press without a tap (a second press came before its release).
    void cancel_press();

    World& world_;
    bool held_ = false;
    bool press_on_interface_ = false;
    Ref<Selectable> pressed_selectable_;
    Ref<GameObject> pressed_scene_object_;
};

// Calls `notice` on every component of `object` that is active and enabled,
// over a copy of the list: a handler may add, disable or destroy components.
void send_pointer_notice(GameObject& object, void (Component::*notice)());

// The screen point to tap to reach `object`: the centre of its interface
// rectangle, or the main camera's projection of its collider's centre.
// Nothing if it has neither, or if the collider is behind the camera.
std::optional<Vec2> tap_point(const GameObject& object);

}  // namespace engine
