// Loading libcups by its run-time name, as Debian's libcups2 installs it. It is never unloaded:
// it keeps state of its own (the server's name, its TLS set-up) for the life of the process.
#include "platform/posix/cups_library.h"

#include <dlfcn.h>

#include <optional>

namespace platform::posix {
namespace {

constexpr const char* kLibraryName = "libcups.so.2";

std::optional<CupsLibrary> Load() {
  void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  CupsLibrary library;
#define EBOOK_CUPS_RESOLVE(name)                                                 \
  library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name)); \
  if (library.name == nullptr) {                                                 \
    dlclose(handle);                                                             \
    return std::nullopt;                                                         \
  }
  EBOOK_CUPS_ENTRY_POINTS(EBOOK_CUPS_RESOLVE)
#undef EBOOK_CUPS_RESOLVE
  return library;
}

}  // namespace

const CupsLibrary* Cups() {
  static std::optional<CupsLibrary> library;
  if (!library) library = Load();
  return library ? &*library : nullptr;
}

}  // namespace platform::posix
