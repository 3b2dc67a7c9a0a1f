#pragma once
// The game's window on SDL2: a resizable portrait window with an OpenGL 3.3
// core context (depth buffer, vsync), its events turned into the game's one
// finger and into the few window commands the game knows.
//
// Keys: F11 toggles full screen; Ctrl+Q quits, as does the close button.

#include <memory>
#include <string>
#include <vector>

#include "engine/input.hpp"
#include "platform/draw/letterbox.hpp"
#include "platform/draw/pointer_mapper.hpp"

struct SDL_Window;

namespace platform {

struct WindowConfig {
    int width = 540;
    int height = 960;
    std::string title = "Alibi";
    // Shrinks the window (keeping its shape) when the screen is too small for it.
    bool fit_to_display = true;
};

// What one poll of the window's events brought.
struct WindowEvents {
    std::vector<engine::PointerEvent> pointer;  // canvas pixels, in order
    std::vector<bool> pause_notices;            // true: focus lost, false: focus back
    bool quit = false;
    bool exposed = false;  // the window lost what it showed (uncovered, restored): present it again
};

class GameWindow {
public:
    // Settings the graphics driver reads once per process; call before any other thread starts.
    static void prepare_process();
    // Null (and the reason in `error`) when there is no display or no GL 3.3 context.
    static std::unique_ptr<GameWindow> open(const WindowConfig& config, std::string* error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Takes every pending event; waits up to `wait_ms` for the first one when there is none.
    WindowEvents poll(int wait_ms = 0);
    void present();

    // The drawable's size in pixels and the canvas's place in it.
    int drawable_width() const;
    int drawable_height() const;
    Viewport viewport() const { return letterbox(drawable_width(), drawable_height()); }
    bool minimised() const;

    void toggle_full_screen();
    // Waits for the display's refresh before each present.
    void set_vsync(bool on);
    // Whether the screen may dim and sleep while the game runs.
    void set_screen_saver(bool allowed);

private:
    GameWindow() = default;
    // Window points (mouse, touch) to drawable pixels, where the letterbox is computed.
    engine::Vec2 to_drawable(float x, float y) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool video_ = false;
    bool focused_ = true;
    PointerMapper pointer_;
};

}  // namespace platform
