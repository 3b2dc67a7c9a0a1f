#include "engine/ui/canvas.hpp"

#include <algorithm>

#include "engine/game_object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
void collect(GameObject& o, const Canvas* canvas, std::vector<CanvasNode>& out) {
    if (!o.active_self() || o.destroy_pending()) return;
    if (const auto* own = o.get<Canvas>()) {
        if (!own->enabled()) return;
        canvas = own;
    }
    if (canvas) out.push_back({&o, canvas});
    for (size_t i = 0; i < o.child_count(); ++i) collect(*o.child(i), canvas, out);
}
}  // namespace

std::vector<CanvasNode> canvas_draw_order(const World& world) {
    std::vector<CanvasNode> out;
    for (const auto& root : world.roots()) collect(*root, nullptr, out);
    std::stable_sort(out.begin(), out.end(), [](const CanvasNode& a, const CanvasNode& b) {
        return a.canvas->sort_order < b.canvas->sort_order;
    });
    return out;
}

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
        if (o->get<Canvas>()) break;
    }
    return nullptr;
}

InterfaceHit interface_hit_at(const World& world, Vec2 point) {
    std::vector<CanvasNode> order = canvas_draw_order(world);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject& o = *it->object;
        if (!is_pointer_target(o)) continue;
        std::optional<Rect> rect = screen_rect_of(o);
        if (!rect || !rect->contains(point)) continue;
        return {&o, selectable_for(o)};
    }
    return {};
}

}  // namespace engine
