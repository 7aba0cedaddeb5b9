// The message bar, the key wait and the timed pause, with the mouse, tick and keyboard routines
// under them.
#include "screen/message_bar.h"

namespace screen {
namespace {

constexpr TextAttr kBarColours{14, 4};
constexpr int kBarTop = 18, kBarRow = 19, kBarBottom = 20;
constexpr double kTicksPerSecond = 18.2;
// The BIOS count restarts at midnight; a pause running across it must still end on time.
constexpr std::int64_t kTicksPerDay = 0x1800B0;

bool IsMouseMotion(KeyCode code) { return code >= key::kMouseUp && code <= key::kMouseRight; }

bool AnyButton(const MouseReading& mouse) { return mouse.left || mouse.middle || mouse.right; }

double ElapsedMs(std::uint32_t start, std::uint32_t now) {
  std::int64_t ticks = static_cast<std::int32_t>(now - start);
  if (ticks < 0) ticks += kTicksPerDay;
  return static_cast<double>(ticks) / kTicksPerSecond * 1000.0;
}

}  // namespace

void ShowMessage(Toolkit& toolkit, const std::string& text) {
  toolkit.CursorOff();
  toolkit.OpenBox(1, kBarTop, platform::kColumns, kBarBottom, kBarColours, 2);
  toolkit.WriteCentred(1, platform::kColumns, kBarRow, kBarColours, text);
  WaitKey(toolkit);
  toolkit.CloseBox();
  toolkit.CursorOff();
}

void WaitKey(Toolkit& toolkit) {
  while (IsMouseMotion(toolkit.ReadKeyCode())) {
  }
}

void Pause(Toolkit& toolkit, std::int32_t milliseconds) {
  using Kind = platform::InputEvent::Kind;
  const std::uint32_t start = TickCount(toolkit);
  bool button_down = false;
  while (!toolkit.TerminateRequested()) {
    if (AnyButton(ReadMouse(toolkit))) {
      button_down = true;
      break;
    }
    // Waiting on the console instead of polling it; an event taken here that ends the pause is a
    // key (discarded below with the rest) or a button, so nothing the reader meant is lost.
    int timeout_ms = -1;
    if (milliseconds > 0) {
      const double elapsed_ms = ElapsedMs(start, TickCount(toolkit));
      if (elapsed_ms > milliseconds) break;
      timeout_ms = static_cast<int>(static_cast<double>(milliseconds) - elapsed_ms) + 1;
    }
    const std::optional<platform::InputEvent> event = toolkit.ReadEvent(timeout_ms);
    if (!event) continue;
    if (event->kind == Kind::Key) break;
    if (event->kind == Kind::MouseButtonDown && toolkit.MousePresent()) {
      button_down = true;
      break;
    }
  }
  if (button_down) WaitMouseRelease(toolkit);
  FlushKeyboard(toolkit);
}

void SetColours(Toolkit& toolkit, std::uint8_t foreground, std::uint8_t background) {
  toolkit.run_time().SetTextAttribute(TextAttr{static_cast<std::uint8_t>(foreground & 0x0f),
                                               static_cast<std::uint8_t>(background & 0x07)}
                                          .Byte());
}

MouseReading ReadMouse(Toolkit& toolkit) {
  if (!toolkit.MousePresent()) return {};
  const platform::MouseState state = toolkit.machine().console().ReadMouse();
  return {state.left, state.middle, state.right, state.column, state.row};
}

void WaitMouseRelease(Toolkit& toolkit) {
  // Events are taken while the button is held, so the release is seen and never read later.
  while (!toolkit.TerminateRequested() && AnyButton(ReadMouse(toolkit))) toolkit.ReadEvent(-1);
}

std::uint32_t TickCount(Toolkit& toolkit) { return toolkit.machine().console().TickCount(); }

void FlushKeyboard(Toolkit& toolkit) { toolkit.machine().console().FlushInput(); }

}  // namespace screen
