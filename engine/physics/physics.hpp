#pragma once
// Small, exact physics: box and sphere colliders with layers, nearest ray hit
// with a layer mask, and trigger volumes that report enter and leave.
//
// Trigger notices (the frame's trigger step):
//   - A pair is a trigger collider and any other registered collider (trigger
//     or not) on a different object whose shapes overlap; two triggers make
//     one pair, not two.
//   - Exits of pairs that ended are sent first, then enters of pairs that
//     began, each in a fixed order (exits in the order the pairs began, enters
//     in registration order of the trigger, then of the other collider).
//   - Each notice goes to every active-and-enabled component on the trigger's
//     object (with the other collider), then on the other object (with the
//     trigger), checked again just before each call.
//   - A pair ends when the shapes no longer overlap or a side left physics
//     (disabled, deactivated). A side that was destroyed is never passed to
//     anyone: its pair is dropped without an exit.
//   - Notices may change the scene. A collider that leaves physics during the
//     step does not begin new pairs in that step; a pair whose first notice
//     was sent ends, with an exit, at a later step.

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/math.hpp"
#include "engine/ref.hpp"

namespace engine {

class Collider;

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 at(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;  // unit, facing the ray
    float distance = 0;
};

constexpr uint32_t kAllLayers = 0xffffffffu;
// Layers are 0..31; anything else is in no mask.
constexpr uint32_t layer_bit(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

class Physics {
public:
    Physics() = default;
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Colliders register while they are active and enabled (their enable and
    // disable events call these).
    void add(Collider* collider);
    void remove(Collider* collider);
    // Registered colliders in registration order.
    const std::vector<Collider*>& colliders() const { return colliders_; }

    // Nearest hit among active, enabled colliders whose object layer is in the
    // mask, triggers included; a tie goes to the earlier registered. The
    // direction need not be unit length; distances are in world units. A ray
    // that starts inside a collider hits it at distance 0.
    std::optional<RaycastHit> raycast(const Ray& ray,
                                      float max_distance = std::numeric_limits<float>::infinity(),
                                      uint32_t layer_mask = kAllLayers) const;

    // The frame's trigger step: sends enter / exit notices for pairs that began or ended.
    void step_triggers();

    // Pairs touching after the last trigger step, for tests and tools.
    size_t touching_count() const { return touching_.size(); }

private:
    struct Pair {
        Ref<Collider> trigger;
        Ref<Collider> other;
        bool same_as(const Collider* a, const Collider* b) const;
    };
    void notify(const Ref<Collider>& to, const Ref<Collider>& about, bool enter);

    std::vector<Collider*> colliders_;
    std::vector<Pair> touching_;
};

}  // namespace engine
