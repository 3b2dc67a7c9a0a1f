#pragma once
// Turns mouse and touch events of the window into the game's one finger.
//
// The first press (mouse button or finger) owns the pointer until it is
// released; other fingers and buttons meanwhile are ignored. A press on the
// bars around the canvas is ignored; moves and the release of a held press
// that leave the canvas are pulled onto its edge, so a drag never ends
// outside the game. Losing the window's focus releases a held press.

#include <cstdint>
#include <optional>

#include "engine/input.hpp"
#include "engine/math.hpp"
#include "platform/draw/letterbox.hpp"

namespace platform {

enum class PointerSource { Mouse, Touch };

class PointerMapper {
public:
    // `id`: the finger (touch) or button (mouse). `window_point`: window pixels.
    std::optional<engine::PointerEvent> press(PointerSource source, int64_t id, engine::Vec2 window_point,
                                              const Viewport& viewport);
    std::optional<engine::PointerEvent> move(PointerSource source, int64_t id, engine::Vec2 window_point,
                                             const Viewport& viewport);
    std::optional<engine::PointerEvent> release(PointerSource source, int64_t id, engine::Vec2 window_point,
                                                const Viewport& viewport);
    // The release of a held press at its last point (focus lost, window hidden).
    std::optional<engine::PointerEvent> cancel();

    bool held() const { return held_; }

private:
    bool owns(PointerSource source, int64_t id) const { return held_ && source == source_ && id == id_; }

    bool held_ = false;
    PointerSource source_ = PointerSource::Mouse;
    int64_t id_ = 0;
    engine::Vec2 last_{};
};

}  // namespace platform
