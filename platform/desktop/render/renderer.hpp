#pragma once
// Draws a world on the current OpenGL 3.3 core context: the main camera's
// view of the scene (meshes, particles) with a depth buffer, one directional
// light and ambient, then the canvas on top. Needs a current context for its
// whole life; uploads textures and meshes again when their revision changes.
//
// A frame that would draw exactly what the last one drew is not drawn at all,
// and the scene's still part is kept drawn off-screen while the view holds,
// copied into the window each frame (platform/draw/still_layer.hpp).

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

    // Draws the world into `viewport` of the window's back buffer, the bars black. `shake`
    // moves the picture by that many window pixels (the haptics' screen shake). False when
    // the frame is the one last drawn, at the same place: then nothing is drawn, the back
    // buffer is left as it was, and the window need not be presented.
    virtual bool draw(engine::World& world, int window_width, int window_height, const Viewport& viewport,
                      float shake_x = 0, float shake_y = 0) = 0;

    // Draws the last drawn frame into the back buffer again, for a window that lost what it
    // showed (uncovered, say) to be presented.
    virtual void show_again() = 0;

    // The last drawn frame as RGBA rows from the top, window_width * window_height * 4 bytes:
    // what the window shows, whether or not the latest draw() drew. After a draw() that drew,
    // call it before presenting: the back buffer is read as it is. Otherwise the last frame is
    // drawn into the back buffer again first (after presenting, it holds nothing sure).
    virtual std::vector<uint8_t> read_pixels(int window_width, int window_height) = 0;

    // What draw() did so far.
    struct Counts {
        uint64_t drawn = 0;      // frames drawn
        uint64_t unchanged = 0;  // frames not drawn: the same as the last one
        uint64_t kept = 0;       // times the scene's still part was drawn and kept
        uint64_t copied = 0;     // frames that copied the kept still part instead of drawing it
    };
    virtual Counts counts() const = 0;
};

}  // namespace platform
