// A console over the input core: it owns the core and answers the reader's input calls from
// it, keeping the rules Console states in machine.h. A console built on it adds its screen and
// its pump, and overrides an input call only where its device asks for more.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/input_core.h"
#include "platform/machine.h"

namespace platform {

class CoreConsole : public Console {
 public:
  // The core's pump calls back into this console: it is never copied.
  CoreConsole(const CoreConsole&) = delete;
  CoreConsole& operator=(const CoreConsole&) = delete;

  bool InputWaiting() override { return core_.InputWaiting(); }
  // Shows the text memory, then waits in the core.
  std::optional<InputEvent> ReadInput(int timeout_ms) override;
  // The mouse once what the device sent is read in.
  MouseState ReadMouse() override;
  // What the device sent is read in first, so a break or an end among it still counts.
  void FlushInput() override;
  bool TakeBreak() override { return core_.TakeBreak(); }
  bool StopPending() override { return core_.StopPending(); }
  std::uint32_t TickCount() override { return core_.TickCount(); }
  // Shows the text memory and goes on reading the device (and showing the screen, drawn again
  // where a wait asks for it) until ms have passed on the console's clock.
  void Delay(int ms) override;

 protected:
  explicit CoreConsole(InputCore::Clock clock)
      : core_([this](int wait_ms) { WaitForInput(wait_ms); }, std::move(clock)) {}

  // The input core's pump: reads the device into the core, waiting up to wait_ms for
  // something to come (0: only what is there; negative: without limit).
  virtual void WaitForInput(int wait_ms) = 0;

  InputCore core_;
};

}  // namespace platform
