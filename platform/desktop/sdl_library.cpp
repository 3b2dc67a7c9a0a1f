/*
 * Defines the SDL functions the program calls, all tied to one shared LazyLibrary object. Other
 * code includes SDL.h and calls, say, SDL_PollEvent as usual, and the call lands on the definition
 * here. Each entry gives the return type, the name, the typed parameters and then the same
 * arguments without types, since a macro cannot derive one list from the other. The signatures
 * must agree with SDL.h, and the argument order needs care: in SDL_GetWindowSize, w and h are both
 * int pointers, so swapping them would still compile.
 */
#include "platform/desktop/sdl_library.hpp"

#include <SDL.h>

namespace platform {

// Hands out the one loader that the entries below share. show_message_box asks the same object for
// open_error(), so the reason it returns concerns the very library that the SDL calls go through.
LazyLibrary& sdl_library() {
    // A static inside the function is built on the first call, and C++ runs that construction once
    // even when several threads arrive together. A global object would depend on the order in
    // which source files are initialised, so an SDL call from another file's initialiser could
    // reach it too early.
    static LazyLibrary library(ALIBI_SDL2_LIBRARY, ALIBI_SDL2_PACKAGE);
    return library;
}

}  // namespace platform

// The SDL functions in use; one that is missing here fails the link, which names it.
#define ALIBI_SDL(ret, name, params, args) ALIBI_LAZY_FUNCTION(platform::sdl_library(), ret, name, params, args)

// Start and end
ALIBI_SDL(int, SDL_InitSubSystem, (Uint32 flags), (flags))
ALIBI_SDL(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
ALIBI_SDL(Uint32, SDL_WasInit, (Uint32 flags), (flags))
ALIBI_SDL(void, SDL_Quit, (void), ())
ALIBI_SDL(void, SDL_TLSCleanup, (void), ())
ALIBI_SDL(const char*, SDL_GetError, (void), ())
ALIBI_SDL(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
ALIBI_SDL(SDL_bool, SDL_SetHintWithPriority, (const char* name, const char* value, SDL_HintPriority priority),
          (name, value, priority))
ALIBI_SDL(void, SDL_ResetHints, (void), ())
ALIBI_SDL(int, SDL_ShowSimpleMessageBox, (Uint32 flags, const char* title, const char* message, SDL_Window* window),
          (flags, title, message, window))

// Window and OpenGL context
ALIBI_SDL(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
          (title, x, y, w, h, flags))
ALIBI_SDL(void, SDL_DestroyWindow, (SDL_Window * window), (window))
ALIBI_SDL(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
ALIBI_SDL(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
ALIBI_SDL(void, SDL_SetWindowMinimumSize, (SDL_Window * window, int min_w, int min_h), (window, min_w, min_h))
ALIBI_SDL(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
ALIBI_SDL(int, SDL_GetDisplayUsableBounds, (int display_index, SDL_Rect* rect), (display_index, rect))
ALIBI_SDL(void, SDL_EnableScreenSaver, (void), ())
ALIBI_SDL(void, SDL_DisableScreenSaver, (void), ())
ALIBI_SDL(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
ALIBI_SDL(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
ALIBI_SDL(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
ALIBI_SDL(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context))
ALIBI_SDL(int, SDL_GL_SetSwapInterval, (int interval), (interval))
ALIBI_SDL(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
ALIBI_SDL(void, SDL_GL_SwapWindow, (SDL_Window * window), (window))

// Events
ALIBI_SDL(int, SDL_PollEvent, (SDL_Event * event), (event))
ALIBI_SDL(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))

// Sound
ALIBI_SDL(SDL_AudioDeviceID, SDL_OpenAudioDevice,
          (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
           int allowed_changes),
          (device, iscapture, desired, obtained, allowed_changes))
ALIBI_SDL(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
ALIBI_SDL(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
ALIBI_SDL(const char*, SDL_GetCurrentAudioDriver, (void), ())

// Game controllers (rumble)
ALIBI_SDL(int, SDL_NumJoysticks, (void), ())
ALIBI_SDL(SDL_bool, SDL_IsGameController, (int joystick_index), (joystick_index))
ALIBI_SDL(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index))
ALIBI_SDL(SDL_bool, SDL_GameControllerGetAttached, (SDL_GameController * controller), (controller))
ALIBI_SDL(void, SDL_GameControllerClose, (SDL_GameController * controller), (controller))
ALIBI_SDL(int, SDL_GameControllerRumble,
          (SDL_GameController * controller, Uint16 low_frequency_rumble, Uint16 high_frequency_rumble,
           Uint32 duration_ms),
          (controller, low_frequency_rumble, high_frequency_rumble, duration_ms))
ALIBI_SDL(int, SDL_JoystickAttachVirtualEx, (const SDL_VirtualJoystickDesc* desc), (desc))
ALIBI_SDL(int, SDL_JoystickDetachVirtual, (int device_index), (device_index))
