/*
 * Creates the WebGL 2 context and keeps two canvas sizes in step: the CSS size, in which the page
 * reports pointer positions, and the drawing buffer's size in pixels. open() makes the context
 * current and calls fit() once; later calls of fit() pick up page or pixel-ratio changes, and
 * to_buffer() converts with the sizes fit() last stored.
 */
#include "platform/web/web_canvas.hpp"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace platform {

std::unique_ptr<WebCanvas> WebCanvas::open(int fixed_width, int fixed_height, std::string* error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    attributes.depth = true;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = false;
    // Under automation the last frame stays readable between commands; in play a fresh
    // buffer each frame is cheaper.
    attributes.preserveDrawingBuffer = fixed_width > 0;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kSelector, &attributes);
    if (context <= 0) {
        if (error) *error = "this browser cannot give the game a WebGL 2 context";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    std::unique_ptr<WebCanvas> canvas(new WebCanvas());
    canvas->context_ = static_cast<int>(context);
    canvas->fixed_width_ = fixed_width;
    canvas->fixed_height_ = fixed_height;
    canvas->fit();
    return canvas;
}

WebCanvas::~WebCanvas() {
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebCanvas::fit() {
    double css_w = 0, css_h = 0;
    emscripten_get_element_css_size(kSelector, &css_w, &css_h);
    // At least 1, since to_buffer() divides by these even when the element has no size.
    css_width_ = std::max(1.0, css_w);
    css_height_ = std::max(1.0, css_h);
    int w = fixed_width_, h = fixed_height_;
    // Both fixed sizes must be positive to count. Otherwise 800 CSS pixels at a ratio of 1.5 give
    // 1200 buffer pixels.
    if (w <= 0 || h <= 0) {
        const double ratio = emscripten_get_device_pixel_ratio();
        w = std::max(1, static_cast<int>(std::lround(css_width_ * ratio)));
        h = std::max(1, static_cast<int>(std::lround(css_height_ * ratio)));
    }
    // The CSS size is already updated here. Setting the element's size clears its picture, so an
    // unchanged buffer is left alone.
    if (w == width_ && h == height_) return false;
    width_ = w;
    height_ = h;
    emscripten_set_canvas_element_size(kSelector, w, h);
    return true;
}

// With a 1600-pixel buffer over 800 CSS pixels, x 100 becomes 200.
engine::Vec2 WebCanvas::to_buffer(double css_x, double css_y) const {
    return {static_cast<float>(css_x * static_cast<double>(width_) / css_width_),
            static_cast<float>(css_y * static_cast<double>(height_) / css_height_)};
}

}  // namespace platform
