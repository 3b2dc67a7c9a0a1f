#pragma once
// The page's canvas (#canvas) and its WebGL 2 context. The canvas fills the page; its
// drawing buffer follows the page's size times the device pixel ratio, so the picture
// is sharp on high-density screens, and the game's canvas is letterboxed inside it as
// in the desktop window.

#include <memory>
#include <string>

#include "engine/math.hpp"
#include "platform/draw/letterbox.hpp"

namespace platform {

class WebCanvas {
public:
    static constexpr const char* kSelector = "#canvas";

    // Null (and the reason in `error`) when the browser gives no WebGL 2 context.
    // `fixed_size`: a drawing buffer of exactly this many pixels whatever the page's size
    // (automation, so screenshots match the desktop window's); 0 follows the page.
    static std::unique_ptr<WebCanvas> open(int fixed_width, int fixed_height, std::string* error);
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Matches the drawing buffer to the page's size; true when it changed.
    bool fit();
    int width() const { return width_; }
    int height() const { return height_; }
    Viewport viewport() const { return letterbox(width_, height_); }
    // A point of the page (CSS pixels; the canvas spans the page from its corner) in drawing-buffer pixels.
    engine::Vec2 to_buffer(double css_x, double css_y) const;

private:
    WebCanvas() = default;
    int context_ = 0;
    int width_ = 0, height_ = 0;
    double css_width_ = 1, css_height_ = 1;
    int fixed_width_ = 0, fixed_height_ = 0;
};

}  // namespace platform
