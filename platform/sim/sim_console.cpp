// The scripted console: events and waits are taken from the front of the script in order; time
// moves only through waits and Delay, so every run of a test sees the same ticks.
#include "platform/sim/sim_console.h"

#include <algorithm>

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

void SimConsole::PushPointer(int column, int row) {
  Step step;
  step.is_pointer = true;
  step.column = column;
  step.row = row;
  script_.push_back(step);
}

void SimConsole::WaitForInput(int wait_ms) {
  if (!core_.QueueEmpty()) return;
  if (script_.empty()) {
    if (wait_ms < 0) Exhausted("the program waits for input after the end of the script");
    PassTime(wait_ms);
    return;
  }
  Step& front = script_.front();
  if (front.is_wait) {
    if (wait_ms != 0) PassTime(wait_ms < 0 ? front.wait_ms : std::min(wait_ms, front.wait_ms));
    return;
  }
  if (front.is_break) {
    core_.Break();
    front.is_break = false;  // its 0,0 key stays to be read
  }
  // A closed terminal stays closed: the step stays, and so does the end.
  if (!front.is_pointer && front.event.kind == InputEvent::Kind::Terminate) {
    core_.End();
    return;
  }
  const Step step = front;
  script_.pop_front();
  idle_calls_ = 0;
  Deliver(step);
}

// Buttons and the pointer go through the mouse tracker; a scripted move is the mouse moved one
// cell that way.
void SimConsole::Deliver(const Step& step) {
  if (step.is_pointer) {
    core_.PutPointer(step.column, step.row);
    return;
  }
  const InputEvent& event = step.event;
  switch (event.kind) {
    case InputEvent::Kind::MouseMove: {
      const MouseState& mouse = core_.Mouse();
      const int dx = event.direction == MouseDirection::Left    ? -1
                     : event.direction == MouseDirection::Right ? 1
                                                                : 0;
      const int dy = event.direction == MouseDirection::Up     ? -1
                     : event.direction == MouseDirection::Down ? 1
                                                               : 0;
      core_.mouse().Place(mouse.column + dx, mouse.row + dy);
      core_.Put(event);
      break;
    }
    case InputEvent::Kind::MouseButtonDown:
    case InputEvent::Kind::MouseButtonUp:
      core_.PutButton(event.button, event.kind == InputEvent::Kind::MouseButtonDown);
      break;
    case InputEvent::Kind::Key:
    case InputEvent::Kind::Terminate:
      core_.Put(event);
      break;
  }
}

bool SimConsole::InputWaiting() {
  const bool waiting = CoreConsole::InputWaiting();
  if (!waiting) CountIdle();
  return waiting;
}

std::optional<InputEvent> SimConsole::ReadInput(int timeout_ms) {
  const std::optional<InputEvent> event = CoreConsole::ReadInput(timeout_ms);
  if (!event || event->kind == InputEvent::Kind::Terminate) CountIdle();
  return event;
}

MouseState SimConsole::ReadMouse() {
  if (!mouse_present_) return MouseState{};
  CountIdle();
  return core_.Mouse();
}

void SimConsole::SetMousePosition(int column, int row) { core_.mouse().Place(column, row); }

void SimConsole::FlushInput() {
  // Typed keys and mouse events still queued go; scripted time and later input stay.
  core_.DropQueued();
  while (
      !script_.empty() && !script_.front().is_wait &&
      (script_.front().is_pointer || script_.front().event.kind != InputEvent::Kind::Terminate)) {
    if (script_.front().is_break) core_.Break();
    script_.pop_front();
  }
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
