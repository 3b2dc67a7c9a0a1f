/*
 * Turns pointer down, move and up events into calls on interface elements or notices to scene
 * objects. The interface is tested first; the scene is raycast through the main camera only when
 * no interface is hit. What the press lands on is remembered through references that can go empty,
 * and later moves and the release go to that same target wherever the pointer is by then. A true
 * result means the interface took the event; scene notices still return false.
 */
#include "engine/pointer_router.hpp"

#include <limits>

#include "engine/camera/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
bool live(const GameObject* o) { return o && !o->destroy_pending(); }
}  // namespace

// Handlers may add or destroy components, so this walks a copied list of references and checks
// each one just before its call. Once the object is pending destruction, the remaining components
// hear nothing.
void send_pointer_notice(GameObject& object, void (Component::*notice)()) {
    std::vector<Ref<Component>> targets;
    for (const auto& c : object.components()) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (c && c->active_and_enabled() && live(&c->object())) (c->*notice)();
    }
}

bool PointerRouter::deliver(const PointerEvent& event) {
    switch (event.phase) {
        case PointerPhase::Down:
            return press(event.position);
        case PointerPhase::Move:
            return move(event.position);
        case PointerPhase::Up:
            return release(event.position);
    }
    return false;
}

bool PointerRouter::is_interface_hit_at(Vec2 point) const {
    return static_cast<bool>(interface_hit_at(world_, point));
}

GameObject* PointerRouter::scene_object_at(Vec2 point) const {
    const Camera* camera = world_.main_camera();
    if (!camera) return nullptr;
    const auto hit = world_.physics().raycast(camera->screen_point_to_ray(point),
                                              std::numeric_limits<float>::infinity(), pointer_layer_mask);
    if (!hit || !hit->collider) return nullptr;
    GameObject* target = &hit->collider->object();
    return live(target) ? target : nullptr;
}

bool PointerRouter::press(Vec2 point) {
    // A second press without a release first ends the earlier one, so its target is not left
    // waiting for an end.
    if (held_) cancel_press();
    held_ = true;
    if (InterfaceHit hit = interface_hit_at(world_, point)) {
        press_on_interface_ = true;
        pressed_selectable_ = hit.selectable;
        // An interface hit with no selectable still takes the press and keeps it from the scene
        // behind.
        if (hit.selectable) hit.selectable->pointer_press(point);
        return true;
    }
    press_on_interface_ = false;
    if (GameObject* target = scene_object_at(point)) {
        pressed_scene_object_ = target;
        send_pointer_notice(*target, &Component::on_pointer_down);
    }
    return false;
}

bool PointerRouter::move(Vec2 point) {
    if (!held_) return false;
    if (press_on_interface_) {
        if (Selectable* s = pressed_selectable_.get())
            s->pointer_move(point, interface_hit_at(world_, point).selectable == s);
        return true;
    }
    // There is no new raycast here: the pressed object gets drags even after the pointer has left
    // it.
    if (GameObject* target = pressed_scene_object_.get(); live(target))
        send_pointer_notice(*target, &Component::on_pointer_drag);
    return false;
}

bool PointerRouter::release(Vec2 point) {
    if (!held_) return false;
    held_ = false;
    if (press_on_interface_) {
        Selectable* s = pressed_selectable_.get();
        // State is cleared before calling out, so a handler that starts another press does not
        // have it wiped afterwards.
        pressed_selectable_.reset();
        if (s) s->pointer_release(point, interface_hit_at(world_, point).selectable == s);
        return true;
    }
    GameObject* target = pressed_scene_object_.get();
    pressed_scene_object_.reset();
    if (live(target)) send_pointer_notice(*target, &Component::on_pointer_up);
    return false;
}

// With no press held both references are empty, so nothing is sent.
void PointerRouter::cancel_press() {
    held_ = false;
    if (Selectable* s = pressed_selectable_.get()) s->pointer_cancel();
    pressed_selectable_.reset();
    // The scene object was told of the press, so it hears that it ended.
    GameObject* target = pressed_scene_object_.get();
    pressed_scene_object_.reset();
    if (live(target)) send_pointer_notice(*target, &Component::on_pointer_up);
}

std::optional<Vec2> tap_point(const GameObject& object) {
    if (std::optional<Rect> r = screen_rect_of(object)) return r->center();
    const auto* collider = object.get<Collider>();
    const Camera* camera = object.world().main_camera();
    if (!collider || !camera) return std::nullopt;
    const Vec3 screen = camera->world_to_screen(collider->world_center());
    // The negated test also rejects a NaN depth, which `screen.z <= 0` would let through.
    if (!(screen.z > 0)) return std::nullopt;  // behind the camera: no point on screen reaches it
    return Vec2{screen.x, screen.y};
}

}  // namespace engine
