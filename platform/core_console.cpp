// The input calls every console over the input core answers alike.
#include "platform/core_console.h"

#include <algorithm>

namespace platform {

// Present comes first so that the screen is up to date before the core starts to wait for a key.
std::optional<InputEvent> CoreConsole::ReadInput(int timeout_ms) {
  Present();
  return core_.ReadInput(timeout_ms);
}

MouseState CoreConsole::ReadMouse() {
  WaitForInput(0);
  return core_.Mouse();
}

void CoreConsole::FlushInput() {
  WaitForInput(0);
  core_.DropQueued();
}

void CoreConsole::Delay(int ms) {
  Present();
  const std::uint64_t deadline_ms = core_.NowMs() + static_cast<std::uint64_t>(std::max(ms, 0));
  for (std::uint64_t now_ms = core_.NowMs(); now_ms < deadline_ms; now_ms = core_.NowMs()) {
    // Input can end a wait early, so the rest is taken from the clock again: of 100 ms with 30
    // gone, at most 70 are waited.
    WaitForInput(static_cast<int>(deadline_ms - now_ms));
    Present();
  }
}

}  // namespace platform
