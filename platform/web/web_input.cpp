/*
 * Turns the browser's mouse and touch callbacks into pointer events that the game collects with
 * take(). The handlers receive the WebInput through their data pointer and call press, move or
 * release, which convert page coordinates to drawing-buffer pixels and pass them, with the
 * canvas's current viewport, to pointer_; its results go through add().
 */
#include "platform/web/web_input.hpp"

#include <emscripten/html5.h>

namespace platform {

namespace {

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto* input = static_cast<WebInput*>(data);
    // Button 0 is the main one; presses and releases of other buttons are dropped, while moves are
    // passed on whether or not a button is down.
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0)
        input->press(PointerSource::Mouse, 0, e->clientX, e->clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) input->move(PointerSource::Mouse, 0, e->clientX, e->clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0)
        input->release(PointerSource::Mouse, 0, e->clientX, e->clientY);
    return EM_TRUE;
}

// Touches have their own events; taking them keeps the browser from making mouse
// events of them too (and from scrolling or zooming).
EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto* input = static_cast<WebInput*>(data);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that are merely resting: with two down and one moving, just
        // the moving one is reported.
        if (!t.isChanged) continue;
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: input->press(PointerSource::Touch, t.identifier, t.clientX, t.clientY); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: input->move(PointerSource::Touch, t.identifier, t.clientX, t.clientY); break;
            // Touch end and touch cancel both come here, so a touch the browser takes away is
            // still released.
            default: input->release(PointerSource::Touch, t.identifier, t.clientX, t.clientY); break;
        }
    }
    return EM_TRUE;
}

}  // namespace

// The browser keeps a raw pointer to this object until the destructor runs, so it must stay at its
// address, and the canvas must outlive it.
WebInput::WebInput(const WebCanvas& canvas, std::function<void()> on_gesture)
    : canvas_(canvas), on_gesture_(std::move(on_gesture)) {
    const char* target = WebCanvas::kSelector;
    emscripten_set_mousedown_callback(target, this, EM_TRUE, on_mouse);
    // Moves and releases are followed over the whole page, so a drag that leaves the
    // canvas still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, on_mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, on_mouse);
    emscripten_set_touchstart_callback(target, this, EM_TRUE, on_touch);
    emscripten_set_touchmove_callback(target, this, EM_TRUE, on_touch);
    emscripten_set_touchend_callback(target, this, EM_TRUE, on_touch);
    emscripten_set_touchcancel_callback(target, this, EM_TRUE, on_touch);
}

WebInput::~WebInput() {
    // A null callback removes the handler. The targets must match the constructor's, or a later
    // event would reach a destroyed object.
    const char* target = WebCanvas::kSelector;
    emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, nullptr);
}

std::vector<engine::PointerEvent> WebInput::take() {
    std::vector<engine::PointerEvent> out;
    // Swapping empties the queue, so an event is handed out once.
    out.swap(events_);
    return out;
}

void WebInput::cancel() { add(pointer_.cancel()); }

void WebInput::press(PointerSource source, long id, double css_x, double css_y) {
    // Runs inside the browser's own event handler, where starting sound is permitted; deferring it
    // to the next frame could lose that permission.
    if (on_gesture_) on_gesture_();
    add(pointer_.press(source, id, canvas_.to_buffer(css_x, css_y), canvas_.viewport()));
}

void WebInput::move(PointerSource source, long id, double css_x, double css_y) {
    add(pointer_.move(source, id, canvas_.to_buffer(css_x, css_y), canvas_.viewport()));
}

void WebInput::release(PointerSource source, long id, double css_x, double css_y) {
    add(pointer_.release(source, id, canvas_.to_buffer(css_x, css_y), canvas_.viewport()));
}

}  // namespace platform
