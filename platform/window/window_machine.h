// The machine of the window front end: the window console and its VGA adapter, with drive C: on
// the POSIX file system and the process environment as the terminal's machine has them.
#pragma once

#include <memory>

#include "platform/machine.h"
#include "platform/window/window_console.h"

namespace platform::window {

// Throws std::runtime_error when no window can be opened.
std::unique_ptr<Machine> CreateWindowMachine(Settings settings, const WindowOptions& options);

}  // namespace platform::window
