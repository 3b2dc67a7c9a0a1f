#include "engine/physics/physics.hpp"

#include <algorithm>

#include "engine/game_object.hpp"
#include "engine/physics/collider.hpp"

namespace engine {

Physics::~Physics() = default;

void Physics::add(Collider* collider) {
    if (!collider || collider->registered_) return;
    collider->registered_ = true;
    colliders_.push_back(collider);
}

void Physics::remove(Collider* collider) {
    if (!collider || !collider->registered_) return;
    collider->registered_ = false;
    std::erase(colliders_, collider);
    // Its pairs stay in touching_ (as weak refs) so the next trigger step can send the exits.
}

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float max_distance, uint32_t layer_mask) const {
    const Vec3 dir = ray.direction.normalized();
    if (dir == Vec3{} || !(max_distance >= 0.0f)) return std::nullopt;
    const Ray unit{ray.origin, dir};
    std::optional<RaycastHit> best;
    for (Collider* c : colliders_) {
        if ((layer_bit(c->object().layer()) & layer_mask) == 0) continue;
        // An object already on its way out reads as gone, so it hides nothing behind it.
        if (c->object().destroy_pending()) continue;
        auto hit = c->raycast(unit, best ? best->distance : max_distance);
        if (hit && (!best || hit->distance < best->distance)) best = hit;
    }
    return best;
}

bool Physics::Pair::same_as(const Collider* a, const Collider* b) const {
    const Collider* t = trigger.get();
    const Collider* o = other.get();
    return (t == a && o == b) || (t == b && o == a);
}

void Physics::notify(const Ref<Collider>& to, const Ref<Collider>& about, bool enter) {
    Collider* side = to.get();
    if (!side || !about) return;
    // Handlers may add components, deactivate objects or disable colliders: work from a copy.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : side->object().components()) receivers.emplace_back(c.get());
    for (const auto& ref : receivers) {
        Component* c = ref.get();
        Collider* arg = about.get();
        if (!c || !arg || !c->active_and_enabled()) continue;
        if (enter)
            c->on_trigger_enter(*arg);
        else
            c->on_trigger_exit(*arg);
    }
}

void Physics::step_triggers() {
    // Shapes are taken once, before any notice can move things.
    struct Entry {
        Collider* collider;
        WorldShape shape;
    };
    std::vector<Entry> entries;
    entries.reserve(colliders_.size());
    for (Collider* c : colliders_) entries.push_back({c, c->world_shape()});

    std::vector<Pair> now;
    for (size_t i = 0; i < entries.size(); ++i) {
        Collider* trigger = entries[i].collider;
        if (!trigger->is_trigger) continue;
        for (size_t j = 0; j < entries.size(); ++j) {
            Collider* other = entries[j].collider;
            if (j == i || &other->object() == &trigger->object()) continue;
            if (other->is_trigger && j < i) continue;  // that pair was taken with the earlier trigger
            if (overlaps(entries[i].shape, entries[j].shape))
                now.push_back({Ref<Collider>(trigger), Ref<Collider>(other)});
        }
    }

    std::vector<Pair> ended, began, kept;
    for (const Pair& p : touching_) {
        const bool still = std::any_of(
            now.begin(), now.end(), [&](const Pair& n) { return p.same_as(n.trigger.get(), n.other.get()); });
        (still ? kept : ended).push_back(p);
    }
    for (const Pair& n : now) {
        const bool known = std::any_of(touching_.begin(), touching_.end(), [&](const Pair& p) {
            return p.same_as(n.trigger.get(), n.other.get());
        });
        if (!known) began.push_back(n);
    }
    touching_ = std::move(kept);

    for (const Pair& p : ended) {
        // A destroyed side reads as empty; notify() then sends nothing for this pair.
        notify(p.trigger, p.other, false);
        notify(p.other, p.trigger, false);
    }
    for (const Pair& p : began) {
        Collider* t = p.trigger.get();
        Collider* o = p.other.get();
        // An earlier notice of this step may have taken a side out of physics.
        if (!t || !o || !t->registered() || !o->registered()) continue;
        touching_.push_back(p);
        notify(p.trigger, p.other, true);
        notify(p.other, p.trigger, true);
    }
}

}  // namespace engine
