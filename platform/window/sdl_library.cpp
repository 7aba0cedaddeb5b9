// Loading libSDL2: by its run-time name, as the package that holds SDL2 installs it. It is
// never unloaded, since SDL leaves threads and handlers of its own behind after it quits.
#include "platform/window/sdl_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace platform::window {
namespace {

constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

SdlLibrary Load() {
  void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    throw std::runtime_error(std::string("SDL2 cannot be loaded: ") + (why ? why : kLibraryName));
  }
  SdlLibrary library;
#define EBOOK_SDL_RESOLVE(name)                                                       \
  if (void* address = dlsym(handle, "SDL_" #name); address != nullptr) {              \
    library.name = reinterpret_cast<decltype(library.name)>(address);                 \
  } else {                                                                            \
    throw std::runtime_error(std::string("SDL2 cannot be used: ") + kLibraryName +    \
                             " has no SDL_" #name " (SDL 2.0.5 or later is needed)"); \
  }
  EBOOK_SDL_ENTRY_POINTS(EBOOK_SDL_RESOLVE)
#undef EBOOK_SDL_RESOLVE
  return library;
}

}  // namespace

const SdlLibrary& Sdl() {
  static const SdlLibrary library = Load();
  return library;
}

}  // namespace platform::window
