#pragma once
// The canvas's mouse and touch events turned into the game's one finger, through the
// same PointerMapper as the desktop window: the first finger (or the left button) owns
// the pointer until it is lifted, presses on the bars are ignored, and drags leaving
// the canvas are held at its edge. The events are taken from the page, so it neither
// scrolls, zooms nor selects text while the game is played.

#include <functional>
#include <vector>

#include "engine/input.hpp"
#include "platform/draw/pointer_mapper.hpp"
#include "platform/web/web_canvas.hpp"

namespace platform {

class WebInput {
public:
    // `on_gesture` runs on every press, inside the browser's event (where sound may start).
    WebInput(const WebCanvas& canvas, std::function<void()> on_gesture);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // The pointer events since the last call, in order, in canvas pixels.
    std::vector<engine::PointerEvent> take();
    // Releases a held press (the page was hidden).
    void cancel();

    // For the event callbacks.
    void press(PointerSource source, long id, double css_x, double css_y);
    void move(PointerSource source, long id, double css_x, double css_y);
    void release(PointerSource source, long id, double css_x, double css_y);

private:
    void add(const std::optional<engine::PointerEvent>& e) {
        if (e) events_.push_back(*e);
    }

    const WebCanvas& canvas_;
    std::function<void()> on_gesture_;
    PointerMapper pointer_;
    std::vector<engine::PointerEvent> events_;
};

}  // namespace platform
