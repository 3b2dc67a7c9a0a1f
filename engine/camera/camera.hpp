#pragma once
// The scene camera: a perspective view onto the portrait reference canvas.
// Screen points are reference-canvas pixels (1080 x 1920, origin top-left);
// a screen point's z is the distance in world units along the camera's forward axis.

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/physics/physics.hpp"

namespace engine {

constexpr float kReferenceWidth = 1080.0f;
constexpr float kReferenceHeight = 1920.0f;

class Camera : public Component {
public:
    float field_of_view = 60.0f;  // vertical, degrees
    float near_plane = 0.3f;
    float far_plane = 5000.0f;
    Color background{0.1f, 0.1f, 0.12f, 1};

    float aspect() const { return kReferenceWidth / kReferenceHeight; }
    Mat4 view_matrix() const;        // world -> camera (left-handed, +z forward)
    Mat4 projection_matrix() const;  // camera -> clip

    Ray screen_point_to_ray(Vec2 screen) const;
    // x, y: screen pixels; z: depth along forward. Points behind the camera get a negative z.
    Vec3 world_to_screen(Vec3 world) const;
    Vec3 screen_to_world(Vec3 screen) const;
};

}  // namespace engine
