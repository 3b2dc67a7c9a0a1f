#pragma once
// Drawn interface elements: images and text labels. Each needs a UiRect on
// the same object to be drawn or hit.

#include <string>
#include <utility>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace engine {

// Something the canvas draws. A disabled graphic is not drawn and does not stop the pointer.
class Graphic : public Component {
public:
    Color color{};
    // Stops the pointer when enabled.
    bool raycast_target = true;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
};

// A textured (or plain, with an empty texture name) rectangle, tinted by `color`.
class Image : public Graphic {
public:
    Image() = default;
    explicit Image(std::string texture_name, Color tint = {}) : texture(std::move(texture_name)) {
        color = tint;
    }

    std::string texture;  // a named texture asset; empty draws the plain colour
};

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

class Label : public Graphic {
public:
    float font_size = 40;  // reference pixels
    HorizontalAlign horizontal_align = HorizontalAlign::Left;
    VerticalAlign vertical_align = VerticalAlign::Top;
    // Breaks lines at the rectangle's width; otherwise lines only break at '\n'.
    bool wrap = true;

    Label() { raycast_target = false; }
    explicit Label(std::string text, float size = 40) : font_size(size), text_(std::move(text)) {
        raycast_target = false;
    }

    const std::string& text() const { return text_; }  // UTF-8
    void set_text(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
};

}  // namespace engine
