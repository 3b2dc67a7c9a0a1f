#include "platform/desktop/window/game_window.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace platform {

void GameWindow::prepare_process() {
    // Mesa's software renderer spreads each frame over one worker thread per core. For a
    // picture this size handing the work out costs more CPU than it saves (about a third of
    // the process's time per frame), so it draws on the calling thread unless the player
    // chose a number. Other drivers ignore the variable.
    setenv("LP_NUM_THREADS", "0", 0);
    // Opening a window reads the X input method's compose table (thousands of lines in a UTF-8
    // locale: a tenth of the time to the first frame). The game takes no typed text, and the
    // keys it reads (F11, Ctrl+Q) compose with nothing, so the table is left empty unless the
    // player named one.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
}

std::unique_ptr<GameWindow> GameWindow::open(const WindowConfig& config, std::string* error) {
    std::unique_ptr<GameWindow> w(new GameWindow());
    const auto fail = [&](const std::string& what) -> std::unique_ptr<GameWindow> {
        if (error) *error = what + ": " + SDL_GetError();
        // The display stays connected until SDL_Quit: an X server whose last client leaves
        // resets, and would turn away the message box that tells the player why.
        w->video_ = false;
        return nullptr;
    };
    // Mouse events that SDL makes up from touches would press twice; touches are read as such.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot open a window (is there a display?)");
    w->video_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    // A window that fits the screen it opens on, keeping the portrait shape.
    int width = std::max(1, config.width), height = std::max(1, config.height);
    SDL_Rect usable;
    if (config.fit_to_display && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 &&
        height > usable.h * 9 / 10) {
        const int fitted = usable.h * 9 / 10;
        width = std::max(1, width * fitted / height);
        height = fitted;
    }
    w->window_ =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) return fail("cannot open a window");
    SDL_SetWindowMinimumSize(w->window_, 90, 160);
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) return fail("cannot get an OpenGL 3.3 core context");
    if (SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_)) != 0)
        return fail("cannot use the OpenGL context");
    w->set_vsync(true);
    return w;
}

GameWindow::~GameWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int GameWindow::drawable_width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int GameWindow::drawable_height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

bool GameWindow::minimised() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

engine::Vec2 GameWindow::to_drawable(float x, float y) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    if (ww <= 0 || wh <= 0) return {x, y};
    return {x * static_cast<float>(dw) / static_cast<float>(ww),
            y * static_cast<float>(dh) / static_cast<float>(wh)};
}

void GameWindow::present() {
    SDL_GL_SwapWindow(window_);
}

void GameWindow::toggle_full_screen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void GameWindow::set_vsync(bool on) {
    // Adaptive vsync first where the driver has it, else plain vsync.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void GameWindow::set_screen_saver(bool allowed) {
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

WindowEvents GameWindow::poll(int wait_ms) {
    WindowEvents out;
    SDL_Event e;
    bool have = wait_ms > 0 ? SDL_WaitEventTimeout(&e, wait_ms) != 0 : SDL_PollEvent(&e) != 0;
    const auto focus = [&](bool gained) {
        if (gained == focused_) return;
        focused_ = gained;
        if (!gained)
            if (auto up = pointer_.cancel()) out.pointer.push_back(*up);
        out.pause_notices.push_back(!gained);
    };
    const auto add = [&](std::optional<engine::PointerEvent> p) {
        if (p) out.pointer.push_back(*p);
    };
    for (; have; have = SDL_PollEvent(&e) != 0) {
        const Viewport vp = viewport();
        switch (e.type) {
            case SDL_QUIT:
                out.quit = true;
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggle_full_screen();
                if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)) out.quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focus(false);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focus(true);
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) out.quit = true;
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) out.exposed = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    add(pointer_.press(
                        PointerSource::Mouse, e.button.button,
                        to_drawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), vp));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    add(pointer_.move(
                        PointerSource::Mouse, SDL_BUTTON_LEFT,
                        to_drawable(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), vp));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID)
                    add(pointer_.release(
                        PointerSource::Mouse, e.button.button,
                        to_drawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), vp));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are fractions of the window.
                const engine::Vec2 p{e.tfinger.x * static_cast<float>(drawable_width()),
                                     e.tfinger.y * static_cast<float>(drawable_height())};
                const auto id = static_cast<int64_t>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) add(pointer_.press(PointerSource::Touch, id, p, vp));
                if (e.type == SDL_FINGERMOTION) add(pointer_.move(PointerSource::Touch, id, p, vp));
                if (e.type == SDL_FINGERUP) add(pointer_.release(PointerSource::Touch, id, p, vp));
                break;
            }
            default:
                break;
        }
    }
    return out;
}

}  // namespace platform
