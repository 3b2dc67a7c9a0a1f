#include "platform/desktop/window/message_box.hpp"

#include <SDL.h>

namespace platform {

bool show_message_box(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace platform
