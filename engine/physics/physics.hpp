#pragma once
// Small, exact physics: box and sphere colliders with layers, nearest ray hit
// with a layer mask, and trigger volumes that report enter and leave.

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/math.hpp"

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
    Vec3 normal;
    float distance = 0;
};

constexpr uint32_t kAllLayers = 0xffffffffu;
constexpr uint32_t layer_bit(int layer) { return 1u << layer; }

class Physics {
public:
    Physics() = default;
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Colliders register while they are active and enabled.
    void add(Collider* collider);
    void remove(Collider* collider);

    // Nearest hit among active, enabled colliders whose object layer is in the mask.
    std::optional<RaycastHit> raycast(const Ray& ray, float max_distance = std::numeric_limits<float>::infinity(),
                                      uint32_t layer_mask = kAllLayers) const;

    // The frame's trigger step: sends enter / exit notices for pairs that began or ended.
    void step_triggers();

private:
    struct Pair {
        Collider* trigger;
        Collider* other;
        bool operator==(const Pair&) const = default;
    };
    std::vector<Collider*> colliders_;
    std::vector<Pair> touching_;
};

}  // namespace engine
