/*
 * Shows a warning box through SDL, or returns the library's open error before calling it.
 */
#include "platform/desktop/window/message_box.hpp"

#include <SDL.h>

#include "platform/desktop/sdl_library.hpp"

namespace platform {

std::string show_message_box(const std::string& title, const std::string& text) {
    if (const std::string& missing = sdl_library().open_error(); !missing.empty()) return missing;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), nullptr) == 0) return "";
    const std::string why = SDL_GetError();
    // An empty string means the box was shown, so a failure must never return one.
    return why.empty() ? "no reason given" : why;
}

}  // namespace platform
