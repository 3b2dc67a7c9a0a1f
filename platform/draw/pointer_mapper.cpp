/*
 * Reduces mouse and touch input to a single Down, Move, Up sequence in canvas pixels. press
 * records the owner, and move and release answer only to that source and id. last_ holds the
 * latest point reported, which lets an Up be sent even when no new point can be computed.
 */
#include "platform/draw/pointer_mapper.hpp"

namespace platform {

using engine::PointerEvent;
using engine::PointerPhase;

std::optional<PointerEvent> PointerMapper::press(PointerSource source, int64_t id, engine::Vec2 window_point,
                                                 const Viewport& viewport) {
    if (held_ || viewport.width <= 0) return std::nullopt;
    engine::Vec2 p = window_to_canvas(viewport, window_point);
    if (!on_canvas(p)) return std::nullopt;
    held_ = true;
    source_ = source;
    id_ = id;
    last_ = p;
    return PointerEvent{PointerPhase::Down, p};
}

std::optional<PointerEvent> PointerMapper::move(PointerSource source, int64_t id, engine::Vec2 window_point,
                                                const Viewport& viewport) {
    if (!owns(source, id) || viewport.width <= 0) return std::nullopt;
    engine::Vec2 p = clamp_to_canvas(window_to_canvas(viewport, window_point));
    // Compared after clamping, so movement out on a bar that leaves the edge point unchanged sends
    // nothing.
    if (p == last_) return std::nullopt;
    last_ = p;
    return PointerEvent{PointerPhase::Move, p};
}

std::optional<PointerEvent> PointerMapper::release(PointerSource source, int64_t id,
                                                   engine::Vec2 window_point, const Viewport& viewport) {
    if (!owns(source, id)) return std::nullopt;
    // Let go before looking at the viewport: a release in a minimised window must still end the
    // press, at last_.
    held_ = false;
    if (viewport.width > 0) last_ = clamp_to_canvas(window_to_canvas(viewport, window_point));
    return PointerEvent{PointerPhase::Up, last_};
}

std::optional<PointerEvent> PointerMapper::cancel() {
    if (!held_) return std::nullopt;
    held_ = false;
    return PointerEvent{PointerPhase::Up, last_};
}

}  // namespace platform
