/*
 * Shuts SDL down at scope end, including video left running by a failed GameWindow::open.
 */
#include "platform/desktop/sdl_lifetime.hpp"

#include <SDL.h>

namespace platform {

SdlLifetime::~SdlLifetime() { SDL_Quit(); }

}  // namespace platform
