// libSDL2, loaded when the window is chosen and never at start, so a reader in the terminal
// maps none of SDL's libraries (X11, Wayland, sound servers): the SDL entry points the window
// uses, found by name in the loaded library.
#pragma once

#include <SDL.h>

namespace platform::window {

// The entry points, each named as SDL's function without its SDL_ prefix.
// clang-format off
#define EBOOK_SDL_ENTRY_POINTS(X)                                                                \
  X(ConvertPixels) X(CreateWindow) X(DestroyWindow) X(GetCurrentVideoDriver)                     \
  X(GetDisplayUsableBounds) X(GetError) X(GetWindowFlags) X(GetWindowSize)                       \
  X(GetWindowSurface) X(InitSubSystem) X(LockSurface) X(PollEvent) X(QuitSubSystem)              \
  X(SetHint) X(SetWindowFullscreen) X(SetWindowMinimumSize) X(StartTextInput)                    \
  X(StopTextInput) X(UnlockSurface) X(UpdateWindowSurface) X(WaitEventTimeout)
// clang-format on

struct SdlLibrary {
#define EBOOK_SDL_ENTRY_POINT(name) decltype(&::SDL_##name) name = nullptr;
  EBOOK_SDL_ENTRY_POINTS(EBOOK_SDL_ENTRY_POINT)
#undef EBOOK_SDL_ENTRY_POINT
};

// Loads libSDL2 on the first call and stays loaded for the life of the process; throws
// std::runtime_error saying what is missing (the library, or an entry point of it), and tries
// again on the next call.
const SdlLibrary& Sdl();

}  // namespace platform::window
