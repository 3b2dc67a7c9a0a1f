#pragma once
// Interface layout: each element's rectangle is placed relative to its parent
// element's rectangle on the 1080 x 1920 reference canvas (pixels, origin
// top-left, y down).
//
// Anchors are fractions of the parent rectangle (0,0 = its top-left corner,
// 1,1 = its bottom-right corner). The element's left/top edges sit at the
// anchor_min point plus offset_min; its right/bottom edges sit at the
// anchor_max point plus offset_max. Offsets are reference pixels, +x right, +y down.
//
//   full screen:              anchors (0,0)-(1,1), offsets (0,0)-(0,0)   UiRect::full()
//   200 x 80, centred:        anchors (0.5,0.5),   offsets (-100,-40)-(100,40)   UiRect::centered(200, 80)
//   at 10,20 of the parent:   anchors (0,0),       offsets (10,20)-(110,70)     UiRect::at(10, 20, 100, 50)

#include <optional>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace engine {

// Axis-aligned screen rectangle; contains() is half-open so neighbours never share a point.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr float left() const { return x; }
    constexpr float top() const { return y; }
    constexpr float right() const { return x + width; }
    constexpr float bottom() const { return y + height; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
    static constexpr Rect from_edges(float left, float top, float right, float bottom) {
        return {left, top, right - left, bottom - top};
    }
};

// The whole reference canvas.
Rect reference_canvas_rect();

class UiRect final : public Component {
public:
    Vec2 anchor_min{0, 0};
    Vec2 anchor_max{1, 1};
    Vec2 offset_min{0, 0};
    Vec2 offset_max{0, 0};

    UiRect() = default;
    UiRect(Vec2 anchor_min_, Vec2 anchor_max_, Vec2 offset_min_, Vec2 offset_max_)
        : anchor_min(anchor_min_),
          anchor_max(anchor_max_),
          offset_min(offset_min_),
          offset_max(offset_max_) {}

    // Fills the parent.
    static UiRect full();
    // Fills the parent less a margin on each side.
    static UiRect inset(float left, float top, float right, float bottom);
    // A w x h rectangle in the middle of the parent.
    static UiRect centered(float w, float h);
    // A w x h rectangle whose top-left corner is at (x, y) from the parent's top-left corner.
    static UiRect at(float x, float y, float w, float h);
    // A fixed-size rectangle whose `pivot` (fraction of its own size) sits on the
    // parent's `anchor` point moved by `offset`; e.g. anchor (0.5,1), pivot (0.5,1),
    // offset (0,-40) is bottom-centred, 40 px above the parent's bottom edge.
    static UiRect anchored(Vec2 anchor, Vec2 pivot, Vec2 size, Vec2 offset = {});

    // Takes the anchors and offsets of `layout` (e.g. UiRect::at(...)).
    void set_layout(const UiRect& layout) {
        anchor_min = layout.anchor_min;
        anchor_max = layout.anchor_max;
        offset_min = layout.offset_min;
        offset_max = layout.offset_max;
    }

    // This rectangle placed inside `parent`.
    Rect place_in(const Rect& parent) const;
    // Where it is on the reference canvas: placed inside the nearest ancestor
    // with a UiRect, up to the Canvas root, whose rectangle is the whole canvas.
    Rect screen_rect() const;
};

// The rectangle an object occupies on screen: its UiRect's, or the whole canvas
// for a Canvas root; nothing for an object that is not laid out.
std::optional<Rect> screen_rect_of(const GameObject& object);

}  // namespace engine
