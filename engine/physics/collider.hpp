#pragma once
// Box and sphere colliders. A collider takes part in physics while it is
// active and enabled: it registers with its world's Physics when enabled and
// leaves when disabled. Its layer is its object's layer.
//
// Shapes live in the object's local space and are carried into the world by
// the object's world matrix, so a box follows rotation and non-uniform scale
// exactly (under a rotated child of a non-uniformly scaled parent it becomes a
// sheared box, which is handled exactly too).

#include <optional>
#include <variant>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/physics/physics.hpp"

namespace engine {

// A box in world space: centre plus three half-edge vectors. They are
// orthogonal for ordinary rotated and scaled boxes; under a sheared parent
// they need not be. Points of the box are centre + sum(u_i * half[i]), |u_i| <= 1.
struct WorldBox {
    Vec3 center;
    Vec3 half[3];
};

struct WorldSphere {
    Vec3 center;
    float radius = 0;
};

using WorldShape = std::variant<WorldBox, WorldSphere>;

// Exact overlap tests; touching counts as overlapping.
bool overlaps(const WorldBox& a, const WorldBox& b);  // separating axes
bool overlaps(const WorldSphere& s, const WorldBox& b);
bool overlaps(const WorldSphere& a, const WorldSphere& b);
bool overlaps(const WorldShape& a, const WorldShape& b);

// Nearest point of the box (surface or inside) to `p`.
Vec3 closest_point(const WorldBox& b, Vec3 p);

// World-space ray tests against one shape. `ray.direction` must be unit
// length; distances are along it. A ray that starts inside the shape hits it
// at distance 0, at the ray's origin, with the normal facing back along the
// ray: a pointer pressed from inside a volume still picks that volume.
std::optional<RaycastHit> raycast(const WorldBox& b, const Ray& ray, float max_distance);
std::optional<RaycastHit> raycast(const WorldSphere& s, const Ray& ray, float max_distance);

class Collider : public Component {
public:
    // Triggers report enter / leave notices; every collider, trigger or not, can be hit by rays.
    bool is_trigger = false;
    Vec3 center{};  // local

    // The shape as it stands in the world now.
    virtual WorldShape world_shape() const = 0;
    Vec3 world_center() const;

    // The hit, if any, names this collider.
    std::optional<RaycastHit> raycast(const Ray& ray,
                                      float max_distance = std::numeric_limits<float>::infinity());
    bool overlaps(const Collider& other) const;

    // Whether this collider is in its world's physics now (active and enabled).
    bool registered() const { return registered_; }

protected:
    Collider() = default;
    Collider(const Collider& other) : Component(other), is_trigger(other.is_trigger), center(other.center) {}

    // Registration must not be lost to a subclass override; colliders have no other enable work.
    void on_enable() final;
    void on_disable() final;

private:
    friend class Physics;
    bool registered_ = false;  // kept by Physics::add / remove
};

class BoxCollider : public Collider {
public:
    Vec3 size = Vec3::one();  // local, full edge lengths

    BoxCollider() = default;
    explicit BoxCollider(Vec3 size_) : size(size_) {}
    BoxCollider(const BoxCollider&) = default;

    WorldShape world_shape() const override { return world_box(); }
    WorldBox world_box() const;
};

class SphereCollider : public Collider {
public:
    // Scaled by the largest stretch the object's world matrix gives any local axis.
    float radius = 0.5f;

    SphereCollider() = default;
    explicit SphereCollider(float radius_) : radius(radius_) {}
    SphereCollider(const SphereCollider&) = default;

    WorldShape world_shape() const override { return world_sphere(); }
    WorldSphere world_sphere() const;
};

}  // namespace engine
