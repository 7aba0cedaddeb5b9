// The scripted console: events and waits are taken from the front of the script in order; time
// moves only through waits and Delay, so every run of a test sees the same ticks.
#include "platform/sim/sim_console.h"

#include <algorithm>
#include <cmath>

namespace platform::sim {
namespace {

// Polls of an empty script (or a closed terminal) with nothing happening, before the test fails.
constexpr int kIdleLimit = 200000;

}  // namespace

void SimConsole::Push(const InputEvent& event) {
  Step step;
  step.event = event;
  script_.push_back(step);
}

void SimConsole::PushWait(int ms) {
  if (ms <= 0) return;
  Step step;
  step.is_wait = true;
  step.wait_ms = ms;
  script_.push_back(step);
}

void SimConsole::PushBreak() {
  Step step;
  step.is_break = true;
  step.event = InputEvent::Key(0, 0);
  script_.push_back(step);
}

std::string SimConsole::Describe() const {
  std::string out = "screen (cursor at column " + std::to_string(text_.cursor.column) + ", row " +
                    std::to_string(text_.cursor.row) + "):\n";
  return out + text_.Dump();
}

void SimConsole::RestoreStartMode() {
  ++start_mode_restores_;
  text_.cursor = start_cursor_;
  video_.ResetVideoMode();
}

void SimConsole::ReleaseTerminal() {
  ++terminal_releases_;
  terminal_released_ = true;
}

void SimConsole::ReclaimTerminal() {
  terminal_released_ = false;
  Present();
}

bool SimConsole::KeepEndMessage(const std::string& text) {
  kept_end_message_ = text;
  return screen_hidden_;
}

void SimConsole::TakeScriptedBreak() {
  if (!script_.empty() && script_.front().is_break) {
    break_pending_ = true;
    script_.front().is_break = false;  // its 0,0 key stays to be read
  }
}

bool SimConsole::InputWaiting() {
  TakeScriptedBreak();
  const bool waiting = !script_.empty() && !script_.front().is_wait;
  if (!waiting) CountIdle();
  return waiting;
}

std::optional<InputEvent> SimConsole::ReadInput(int timeout_ms) {
  Present();
  int left_ms = timeout_ms;
  for (;;) {
    TakeScriptedBreak();
    if (script_.empty()) {
      if (timeout_ms < 0) Exhausted("the program waits for input after the end of the script");
      PassTime(left_ms);
      CountIdle();
      return std::nullopt;
    }
    Step& front = script_.front();
    if (!front.is_wait) return Deliver();
    if (timeout_ms >= 0 && front.wait_ms > left_ms) {
      PassTime(left_ms);
      CountIdle();
      return std::nullopt;
    }
    const int wait_ms = front.wait_ms;
    PassTime(wait_ms);
    if (timeout_ms >= 0) left_ms -= wait_ms;
  }
}

InputEvent SimConsole::Deliver() {
  const InputEvent event = script_.front().event;
  // A closed terminal stays closed: every later read sees the same end.
  if (event.kind == InputEvent::Kind::Terminate) {
    CountIdle();
  } else {
    script_.pop_front();
    idle_calls_ = 0;
  }
  switch (event.kind) {
    case InputEvent::Kind::MouseMove:
      switch (event.direction) {
        case MouseDirection::Up:
          mouse_.row = std::max(1, mouse_.row - 1);
          break;
        case MouseDirection::Down:
          mouse_.row = std::min(kRows, mouse_.row + 1);
          break;
        case MouseDirection::Left:
          mouse_.column = std::max(1, mouse_.column - 1);
          break;
        case MouseDirection::Right:
          mouse_.column = std::min(kColumns, mouse_.column + 1);
          break;
      }
      break;
    case InputEvent::Kind::MouseButtonDown:
    case InputEvent::Kind::MouseButtonUp: {
      const bool down = event.kind == InputEvent::Kind::MouseButtonDown;
      if (event.button == MouseButton::Left) mouse_.left = down;
      if (event.button == MouseButton::Right) mouse_.right = down;
      if (event.button == MouseButton::Middle) mouse_.middle = down;
      break;
    }
    case InputEvent::Kind::Key:
    case InputEvent::Kind::Terminate:
      break;
  }
  return event;
}

MouseState SimConsole::ReadMouse() {
  if (!mouse_present_) return MouseState{};
  CountIdle();
  return mouse_;
}

void SimConsole::SetMousePosition(int column, int row) {
  mouse_.column = std::clamp(column, 1, kColumns);
  mouse_.row = std::clamp(row, 1, kRows);
}

void SimConsole::FlushInput() {
  // Typed keys and mouse events still queued go; scripted time and later input stay.
  while (!script_.empty() && !script_.front().is_wait &&
         script_.front().event.kind != InputEvent::Kind::Terminate) {
    if (script_.front().is_break) break_pending_ = true;
    script_.pop_front();
  }
}

bool SimConsole::TakeBreak() {
  TakeScriptedBreak();
  const bool pending = break_pending_;
  break_pending_ = false;
  return pending;
}

bool SimConsole::StopPending() {
  TakeScriptedBreak();
  return break_pending_ ||
         (!script_.empty() && !script_.front().is_wait &&
          script_.front().event.kind == InputEvent::Kind::Terminate);
}

std::uint32_t SimConsole::TickCount() {
  return static_cast<std::uint32_t>(std::floor(static_cast<double>(elapsed_ms_) * 18.2 / 1000.0));
}

void SimConsole::Delay(int ms) {
  Present();
  if (script_.empty()) CountIdle();
  PassTime(ms);
}

void SimConsole::PassTime(int ms) {
  if (ms <= 0) return;
  elapsed_ms_ += static_cast<std::uint64_t>(ms);
  int left_ms = ms;
  while (left_ms > 0 && !script_.empty() && script_.front().is_wait) {
    Step& front = script_.front();
    const int used_ms = std::min(left_ms, front.wait_ms);
    front.wait_ms -= used_ms;
    left_ms -= used_ms;
    if (front.wait_ms == 0) script_.pop_front();
  }
}

void SimConsole::CountIdle() {
  if (++idle_calls_ > kIdleLimit) {
    Exhausted("the program keeps polling for input after the end of the script");
  }
}

void SimConsole::Exhausted(const std::string& why) const {
  throw ScriptExhausted("script exhausted: " + why + "\n" + Describe());
}

}  // namespace platform::sim
