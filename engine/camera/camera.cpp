/*
 * Converts points between the world and the reference canvas, and picks a world's main camera. The
 * point conversions share one pair of projection scales and the object's position and rotation, so
 * screen_to_world() undoes world_to_screen() except for points in the camera's own plane. Enabled
 * cameras are held in a registry keyed by world, which World::main_camera() searches.
 */
#include "engine/camera/camera.hpp"

#include <cmath>

#include "engine/camera/world_registry.hpp"
#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {

WorldRegistry<Camera>& live_cameras() {
    static WorldRegistry<Camera> registry;
    return registry;
}

// The projection's x and y scale: ndc = scale * view / view z.
Vec2 projection_scale(const Camera& camera) {
    // At 60 degrees t is 1 / tan(30°), about 1.73; dividing by the aspect of 0.5625 gives about
    // 3.08 for x.
    const float t = 1.0f / std::tan(camera.field_of_view * kDegToRad * 0.5f);
    return {t / camera.aspect(), t};
}

}  // namespace

void Camera::on_enable() {
    live_cameras().add(&world(), this);
}

void Camera::on_disable() {
    live_cameras().remove(&world(), this);
}

Mat4 Camera::view_matrix() const {
    // The inverse of the object's placement: the position is subtracted first, then the rotation
    // undone by its conjugate.
    return Mat4::rotation(object().world_rotation().conjugate()) *
           Mat4::translation(-object().world_position());
}

Mat4 Camera::projection_matrix() const {
    return Mat4::perspective(field_of_view, aspect(), near_plane, far_plane);
}

Vec3 Camera::world_to_screen(Vec3 world) const {
    const Vec3 v = object().world_rotation().conjugate().rotate(world - object().world_position());
    if (std::fabs(v.z) < 1e-7f) return {kReferenceWidth * 0.5f, kReferenceHeight * 0.5f, 0.0f};
    const Vec2 k = projection_scale(*this);
    const float ndc_x = k.x * v.x / v.z;
    const float ndc_y = k.y * v.y / v.z;
    return {(ndc_x + 1.0f) * 0.5f * kReferenceWidth, (1.0f - ndc_y) * 0.5f * kReferenceHeight, v.z};
}

Vec3 Camera::screen_to_world(Vec3 screen) const {
    const Vec2 k = projection_scale(*this);
    const float ndc_x = 2.0f * screen.x / kReferenceWidth - 1.0f;
    const float ndc_y = 1.0f - 2.0f * screen.y / kReferenceHeight;
    const Vec3 v{ndc_x * screen.z / k.x, ndc_y * screen.z / k.y, screen.z};
    return object().world_position() + object().world_rotation().rotate(v);
}

Ray Camera::screen_point_to_ray(Vec2 screen) const {
    const Vec3 eye = object().world_position();
    // Any positive depth gives the same direction, so 1 will do.
    const Vec3 dir = (screen_to_world({screen.x, screen.y, 1.0f}) - eye).normalized();
    // Starting on the near plane: what is nearer is not drawn, so it cannot be pointed at.
    const float along = dot(dir, object().forward());
    // near_plane is measured along forward but dir may slant away from it, so the distance is
    // stretched: with along = 0.8, a near plane of 0.3 is met after 0.375.
    return {eye + dir * (near_plane / along), dir};
}

Camera* World::main_camera() const {
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    for (Camera* c : live_cameras().list(this)) {
        if (!c->active_and_enabled()) continue;
        // "First" is creation order, whatever order they were enabled in.
        if (!first || c->event_order_key() < first->event_order_key()) first = c;
        // Tracked apart from `first`, so a tagged camera wins even over an older untagged one.
        if (c->object().tag() == "MainCamera" &&
            (!tagged || c->event_order_key() < tagged->event_order_key()))
            tagged = c;
    }
    return tagged ? tagged : first;
}

}  // namespace engine
