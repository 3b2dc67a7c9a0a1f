#include "engine/physics/physics.hpp"

#include <algorithm>

namespace engine {

Physics::~Physics() = default;

void Physics::add(Collider* collider) {
    if (std::find(colliders_.begin(), colliders_.end(), collider) == colliders_.end()) colliders_.push_back(collider);
}

void Physics::remove(Collider* collider) {
    std::erase(colliders_, collider);
    std::erase_if(touching_, [&](const Pair& p) { return p.trigger == collider || p.other == collider; });
}

std::optional<RaycastHit> Physics::raycast(const Ray&, float, uint32_t) const { return std::nullopt; }

void Physics::step_triggers() {}

}  // namespace engine
