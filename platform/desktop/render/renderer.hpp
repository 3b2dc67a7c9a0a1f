#pragma once
// Draws a world on the current OpenGL 3.3 core context: the main camera's
// view of the scene (meshes, particles) with a depth buffer, one directional
// light and ambient, then the canvas on top. Needs a current context for its
// whole life; uploads textures and meshes again when their revision changes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/letterbox.hpp"

namespace engine {
class World;
}

namespace platform {

class Renderer {
public:
    // Null (and the reason in `error`) when the context cannot serve it or the
    // canvas font (DejaVu Sans, kDefaultFontPath) cannot be read.
    static std::unique_ptr<Renderer> create(std::string* error);
    virtual ~Renderer() = default;

    // Clears the whole window (bars black), then draws the world into `viewport`.
    // `shake` moves the picture by that many window pixels (the haptics' screen shake).
    virtual void draw(engine::World& world, int window_width, int window_height, const Viewport& viewport,
                      float shake_x = 0, float shake_y = 0) = 0;

    // The last drawn frame as RGBA rows from the top, window_width * window_height * 4 bytes.
    virtual std::vector<uint8_t> read_pixels(int window_width, int window_height) = 0;
};

}  // namespace platform
