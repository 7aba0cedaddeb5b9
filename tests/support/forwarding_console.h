// A console that passes every call to another one, so a test double overrides only the one
// behaviour it changes (the clock, or what it records at each wait).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/machine.h"

namespace sim_test {

// Hands calls straight to an inner console, which keeps the screen, input and clock. A subclass
// overrides one call and inherits the rest, and code holding the wrapper as a plain Console meets
// that override. Calls the inner console makes on itself don't come back through the wrapper.
class ForwardingConsole : public platform::Console {
 public:
  // Only a reference is kept, so the inner console must outlive the wrapper.
  explicit ForwardingConsole(platform::Console& inner) : inner_(inner) {}

  // The inner console's own memory, not a copy: what is written here is what its Present works
  // from.
  platform::TextMemory& Text() override { return inner_.Text(); }
  void Present() override { inner_.Present(); }
  bool ColourDisplay() const override { return inner_.ColourDisplay(); }
  void RestoreStartMode() override { inner_.RestoreStartMode(); }
  void ReleaseTerminal() override { inner_.ReleaseTerminal(); }
  void ReclaimTerminal() override { inner_.ReclaimTerminal(); }
  bool ShowRunningCommand(const std::optional<std::string>& command) override {
    return inner_.ShowRunningCommand(command);
  }
  bool KeepEndMessage(const std::string& text) override { return inner_.KeepEndMessage(text); }
  void TakingTypedLine(bool taking) override { inner_.TakingTypedLine(taking); }
  bool MousePresent() const override { return inner_.MousePresent(); }
  bool InputWaiting() override { return inner_.InputWaiting(); }
  std::optional<platform::InputEvent> ReadInput(int timeout_ms) override {
    return inner_.ReadInput(timeout_ms);
  }
  platform::MouseState ReadMouse() override { return inner_.ReadMouse(); }
  void SetMousePosition(int column, int row) override { inner_.SetMousePosition(column, row); }
  void FlushInput() override { inner_.FlushInput(); }
  bool TakeBreak() override { return inner_.TakeBreak(); }
  bool StopPending() override { return inner_.StopPending(); }
  std::uint32_t TickCount() override { return inner_.TickCount(); }
  void Delay(int ms) override { inner_.Delay(ms); }

 protected:
  // Passes on the code page now set on this object; without it the inner console would go on with
  // its old one.
  void CodePageChanged() override { inner_.SetCodePage(codePage()); }

 private:
  platform::Console& inner_;
};

}  // namespace sim_test
