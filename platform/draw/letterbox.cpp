/*
 * Fits the reference canvas into a window and turns window points into canvas points. letterbox
 * yields the viewport, window_to_canvas undoes its offset and scale, and on_canvas or
 * clamp_to_canvas then tests the result or pulls it in. Nothing is remembered between calls, so
 * points must be converted with the viewport they were drawn with.
 */
#include "platform/draw/letterbox.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/camera/camera.hpp"

namespace platform {

Viewport letterbox(int window_width, int window_height) {
    if (window_width <= 0 || window_height <= 0) return {};
    const auto ref_w = static_cast<int64_t>(engine::kReferenceWidth);
    const auto ref_h = static_cast<int64_t>(engine::kReferenceHeight);
    Viewport v;
    // Compares the two shapes by cross-multiplying in 64 bits, which is exact and cannot overflow.
    // A 1920 x 1080 window gives 3686400 > 1166400: the height stays 1080, the width rounds from
    // 607.5 to 608 and x becomes 656.
    if (int64_t{window_width} * ref_h > int64_t{window_height} * ref_w) {
        // Wider than the canvas: bars left and right.
        v.height = window_height;
        v.width = std::max(
            1, static_cast<int>(std::lround(static_cast<double>(window_height) * static_cast<double>(ref_w) /
                                            static_cast<double>(ref_h))));
        v.x = (window_width - v.width) / 2;
    } else {
        v.width = window_width;
        v.height = std::max(
            1, static_cast<int>(std::lround(static_cast<double>(window_width) * static_cast<double>(ref_h) /
                                            static_cast<double>(ref_w))));
        v.y = (window_height - v.height) / 2;
    }
    return v;
}

engine::Vec2 window_to_canvas(const Viewport& viewport, engine::Vec2 p) {
    // An empty viewport, as letterbox returns for a minimised window, would divide by zero below.
    if (viewport.width <= 0 || viewport.height <= 0) return {};
    return {
        (p.x - static_cast<float>(viewport.x)) * engine::kReferenceWidth / static_cast<float>(viewport.width),
        (p.y - static_cast<float>(viewport.y)) * engine::kReferenceHeight /
            static_cast<float>(viewport.height)};
}

bool on_canvas(engine::Vec2 p) {
    return p.x >= 0 && p.y >= 0 && p.x < engine::kReferenceWidth && p.y < engine::kReferenceHeight;
}

engine::Vec2 clamp_to_canvas(engine::Vec2 p) {
    // Just inside the far edges, so the point is still on the canvas (its rectangle is half-open).
    const float max_x = std::nextafter(engine::kReferenceWidth, 0.0f);
    const float max_y = std::nextafter(engine::kReferenceHeight, 0.0f);
    return {std::clamp(p.x, 0.0f, max_x), std::clamp(p.y, 0.0f, max_y)};
}

}  // namespace platform
