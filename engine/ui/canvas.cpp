/*
 * Works out the order in which objects under canvases are drawn and, reading it backwards, which
 * of them a point hits. settled_order() rebuilds the world's cached order when the hierarchy
 * revision has changed: it collects nodes depth first from the outer canvases, sorts them by
 * canvas, and lists the graphics and selectables of each node. Drawing and hit testing share that
 * cache, so a change that affects the order must be reported to the world, as set_sort_order()
 * does. Whether a graphic or selectable is enabled is asked afresh at each hit.
 */
#include "engine/ui/canvas.hpp"

#include <algorithm>

#include "engine/game_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/world.hpp"

namespace engine {

void Canvas::set_sort_order(int order) {
    // Setting the same order again leaves the cached draw order valid.
    if (order == sort_order_) return;
    sort_order_ = order;
    world().note_hierarchy_change();
}

namespace {
// An object that is inactive or about to be destroyed cuts off everything below it, and so does a
// disabled canvas, even for enabled canvases nested inside it. An enabled canvas takes over from
// the enclosing one for its own object and all below. Parents are added before their children, so
// children draw on top.
void collect(GameObject& o, const Canvas* canvas, std::vector<CanvasNode>& out) {
    if (!o.active_self() || o.destroy_pending()) return;
    if (const auto* own = o.get<Canvas>()) {
        if (!own->enabled()) return;
        canvas = own;
    }
    if (canvas) out.push_back({&o, canvas});
    for (size_t i = 0; i < o.child_count(); ++i) collect(*o.child(i), canvas, out);
}

// Where an object stands in a depth-first walk of the hierarchy: its sibling
// indices from the root down.
std::vector<size_t> hierarchy_position(const GameObject& o) {
    // Collected from the object up and then reversed, so that comparing two positions gives walk
    // order: {0, 2} comes before its child {0, 2, 1}, and both before {1}.
    std::vector<size_t> at;
    for (const GameObject* p = &o; p; p = p->parent()) at.push_back(p->sibling_index());
    std::reverse(at.begin(), at.end());
    return at;
}

// The objects of canvases that no other canvas encloses and that a walk from
// the roots reaches (every ancestor active), in walk order. Everything the draw
// order holds is under one of them.
std::vector<GameObject*> outer_canvases(const std::vector<const Canvas*>& canvases) {
    std::vector<std::pair<std::vector<size_t>, GameObject*>> found;
    for (const Canvas* canvas : canvases) {
        GameObject& o = canvas->object();
        bool outer = true;
        // Any canvas above rules this one out, even a disabled one; that agrees with collect(),
        // which does not go below a disabled canvas.
        for (const GameObject* p = o.parent(); p && outer; p = p->parent())
            outer = p->active_self() && !p->get<Canvas>();
        if (outer) found.emplace_back(hierarchy_position(o), &o);
    }
    // Sorting by position also brings equal entries next to each other, which std::unique needs.
    std::sort(found.begin(), found.end());
    // An object with two canvases is walked once.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<GameObject*> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

// The casts run once per concrete component type and later components of that type reuse the
// answer. It returns a copy, because a reference into `known` would not survive the vector
// growing.
CanvasOrderCache::Roles roles_of(const Component& c, std::vector<CanvasOrderCache::Roles>& known) {
    const std::type_info* type = &typeid(c);
    for (const auto& r : known)
        if (r.type == type) return r;
    known.push_back(
        {type, dynamic_cast<const Graphic*>(&c) != nullptr, dynamic_cast<const Selectable*>(&c) != nullptr});
    return known.back();
}

const CanvasOrderCache& settled_order(const World& world) {
    CanvasOrderCache& cache = world.canvas_order_cache();
    if (cache.revision == world.hierarchy_revision()) return cache;
    cache.nodes.clear();
    cache.candidates.clear();
    cache.graphics.clear();
    cache.selectables.clear();
    for (GameObject* outer : outer_canvases(cache.canvases)) collect(*outer, nullptr, cache.nodes);
    // The sort must be stable so that nodes of equal order stay in walk order. With canvas orders
    // 0, 5, 0 for A, B, C the result is A, C, B, even when B is nested in A.
    std::stable_sort(cache.nodes.begin(), cache.nodes.end(), [](const CanvasNode& a, const CanvasNode& b) {
        return a.canvas->sort_order() < b.canvas->sort_order();
    });
    for (size_t i = 0; i < cache.nodes.size(); ++i) {
        // The ranges are half open: a node with two graphics, when five are already listed, gets 5
        // to 7. The ends are filled in after its components have been listed.
        CanvasOrderCache::Candidate candidate{i, cache.graphics.size(), 0, cache.selectables.size(), 0};
        for (const auto& c : cache.nodes[i].object->components()) {
            const CanvasOrderCache::Roles roles = roles_of(*c, cache.roles);
            if (roles.graphic) cache.graphics.push_back(dynamic_cast<const Graphic*>(c.get()));
            if (roles.selectable) cache.selectables.push_back(dynamic_cast<const Selectable*>(c.get()));
        }
        candidate.graphic_end = cache.graphics.size();
        candidate.selectable_end = cache.selectables.size();
        // Nodes with neither kind of component are left out, so hit tests do not visit them.
        if (candidate.graphic_end > candidate.first_graphic ||
            candidate.selectable_end > candidate.first_selectable)
            cache.candidates.push_back(candidate);
    }
    cache.revision = world.hierarchy_revision();
    return cache;
}
}  // namespace

const std::vector<CanvasNode>& canvas_draw_order(const World& world) { return settled_order(world).nodes; }

// A graphic counts only with raycast_target set, while an enabled selectable counts by itself.
// interface_hit_at() repeats this rule on its cached lists, so the two must change together.
bool is_pointer_target(const GameObject& object) {
    for (const auto& c : object.components()) {
        if (!c->active_and_enabled()) continue;
        if (const auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycast_target) return true;
        if (dynamic_cast<const Selectable*>(c.get())) return true;
    }
    return false;
}

Selectable* selectable_for(GameObject& object) {
    for (GameObject* o = &object; o; o = o->parent()) {
        for (Selectable* s : o->get_all<Selectable>())
            if (s->active_and_enabled()) return s;
        // The canvas object itself is searched before the walk stops, but nothing above it: a
        // selectable outside the nearest canvas is not found.
        if (o->get<Canvas>()) break;
    }
    return nullptr;
}

InterfaceHit interface_hit_at(const World& world, Vec2 point) {
    const CanvasOrderCache& order = settled_order(world);
    // Last drawn is topmost, so the walk runs backwards and the first match wins.
    for (auto it = order.candidates.rbegin(); it != order.candidates.rend(); ++it) {
        GameObject& o = *order.nodes[it->node].object;
        // is_pointer_target, from the components found when the order was made.
        bool target = false;
        for (size_t s = it->first_selectable; s < it->selectable_end; ++s)
            target = target || order.selectables[s]->active_and_enabled();
        for (size_t g = it->first_graphic; g < it->graphic_end; ++g)
            target = target || (order.graphics[g]->raycast_target && order.graphics[g]->active_and_enabled());
        // The flags are tested first, so the screen rectangle is worked out only for objects that
        // can be hit.
        if (!target) continue;
        std::optional<Rect> rect = screen_rect_of(o);
        if (!rect || !rect->contains(point)) continue;
        // The object hit and its selectable may differ: a graphic on a child of a button returns
        // the child together with the button. The selectable is null when there is none up to the
        // nearest canvas, and the hit still counts.
        return {&o, selectable_for(o)};
    }
    return {};
}

}  // namespace engine
