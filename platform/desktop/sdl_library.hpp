#pragma once
// SDL2, opened when the window (or a message box) first needs it: a headless run never
// loads it. Every SDL function the game and its tests call is defined in sdl_library.cpp.

#include "platform/lazy_library.hpp"

namespace platform {

LazyLibrary& sdl_library();

}  // namespace platform
