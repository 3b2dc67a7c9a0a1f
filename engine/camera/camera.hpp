#pragma once
// The scene camera: a perspective view onto the portrait reference canvas.
// Screen points are reference-canvas pixels (1080 x 1920, origin top-left,
// y down); a screen point's z is the distance in world units along the
// camera's forward axis.
//
// Spaces, for the renderer:
//   view space  left-handed, x right, y up, +z forward (the object's position
//               and rotation; its scale is ignored)
//   clip space  OpenGL's: w = view z, and after the divide x, y, z are in
//               [-1, 1] with z = -1 on the near plane and +1 on the far one.
//               Both spaces are left-handed, so nothing is mirrored and a
//               triangle keeps its winding from view space to the screen.
// Screen x = (ndc x + 1) / 2 * 1080, screen y = (1 - ndc y) / 2 * 1920.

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

    // The ray from the near plane through the screen point, away from the camera.
    Ray screen_point_to_ray(Vec2 screen) const;
    // x, y: screen pixels; z: depth along forward. Points behind the camera get
    // a negative z (and x, y mirrored through the screen centre, as the
    // projection gives them); a point in the camera's own plane gets z = 0 and
    // the screen centre.
    Vec3 world_to_screen(Vec3 world) const;
    // The world point at depth z behind the screen point (x, y).
    Vec3 screen_to_world(Vec3 screen) const;

protected:
    // Keeps the world's list of live cameras (for main_camera); not for overriding.
    void on_enable() final;
    void on_disable() final;
};

}  // namespace engine
