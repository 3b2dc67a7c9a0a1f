/*
 * Works out where elements lie on the reference canvas. No result is stored: each request climbs
 * the parents and places one rectangle inside the next.
 */
#include "engine/ui/ui_rect.hpp"

#include "engine/camera/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/ui/canvas.hpp"

namespace engine {

Rect reference_canvas_rect() { return {0, 0, kReferenceWidth, kReferenceHeight}; }

UiRect UiRect::full() { return UiRect({0, 0}, {1, 1}, {0, 0}, {0, 0}); }

UiRect UiRect::inset(float left, float top, float right, float bottom) {
    // Right and bottom are negated because those offsets start from the far edges: margins 10, 20,
    // 30, 40 on 1080 x 1920 leave 10,20 to 1050,1880.
    return UiRect({0, 0}, {1, 1}, {left, top}, {-right, -bottom});
}

UiRect UiRect::centered(float w, float h) { return anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {w, h}); }

UiRect UiRect::at(float x, float y, float w, float h) {
    return UiRect({0, 0}, {0, 0}, {x, y}, {x + w, y + h});
}

UiRect UiRect::anchored(Vec2 anchor, Vec2 pivot, Vec2 size, Vec2 offset) {
    // With pivot (0.5,1), size 200 x 80 and no offset, the corners are (-100,-80) and (100,0) from
    // the anchor point.
    Vec2 lo{offset.x - pivot.x * size.x, offset.y - pivot.y * size.y};
    return UiRect(anchor, anchor, lo, lo + size);
}

Rect UiRect::place_in(const Rect& p) const {
    return Rect::from_edges(
        p.x + anchor_min.x * p.width + offset_min.x, p.y + anchor_min.y * p.height + offset_min.y,
        p.x + anchor_max.x * p.width + offset_max.x, p.y + anchor_max.y * p.height + offset_max.y);
}

namespace {
// The rectangle children of `object` are laid out in.
Rect layout_rect(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        // Asked before UiRect, so a UiRect on the canvas object itself has no effect. Objects with
        // neither are passed over.
        if (o->get<Canvas>()) return reference_canvas_rect();
        if (const auto* r = o->get<UiRect>()) {
            const GameObject* parent = o->parent();
            return r->place_in(parent ? layout_rect(*parent) : reference_canvas_rect());
        }
    }
    return reference_canvas_rect();
}
}  // namespace

Rect UiRect::screen_rect() const { return layout_rect(object()); }

std::optional<Rect> screen_rect_of(const GameObject& object) {
    if (!object.get<UiRect>() && !object.get<Canvas>()) return std::nullopt;
    return layout_rect(object);
}

}  // namespace engine
