// The window's video adapter: a VGA whose user font is what the window draws with.
#pragma once

#include "platform/window/vga_text_adapter.h"
#include "platform/window/window_console.h"

namespace platform::window {

using WindowVideoAdapter = VgaTextAdapter<WindowConsole>;

}  // namespace platform::window
