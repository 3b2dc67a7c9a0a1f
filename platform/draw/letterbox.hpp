#pragma once
// The portrait 1080 x 1920 reference canvas fitted into a window of any size:
// the largest rectangle of the canvas's shape, centred, with black bars on the
// two sides that are left over.

#include "engine/math.hpp"

namespace platform {

// The part of the window the canvas is drawn into, in window pixels (origin top-left).
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Viewport&) const = default;
};

// Empty for a window with no area (minimised).
Viewport letterbox(int window_width, int window_height);

// A window point in canvas pixels (1080 x 1920, origin top-left). Points on the
// bars map outside the canvas; an empty viewport maps everything to the origin.
engine::Vec2 window_to_canvas(const Viewport& viewport, engine::Vec2 window_point);

// Whether a canvas point lies on the canvas (not on a bar).
bool on_canvas(engine::Vec2 canvas_point);

// The canvas point pulled onto the canvas's nearest edge.
engine::Vec2 clamp_to_canvas(engine::Vec2 canvas_point);

}  // namespace platform
