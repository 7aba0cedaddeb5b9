// The shared input rules: the mouse tracker, the Ctrl-C rule and the wait of ReadInput.
#include "platform/input_core.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace platform {

std::uint32_t TicksFromMs(std::uint64_t ms) {
  // 18.2 ticks a second: ms * 182 / 10^4.
  return static_cast<std::uint32_t>(ms * 182ull / 10'000ull);
}

std::optional<InputEvent> MouseTracker::PointerAt(int column, int row) {
  column = std::clamp(column, 1, kColumns);
  row = std::clamp(row, 1, kRows);
  const int dx = column - state_.column;
  const int dy = row - state_.row;
  state_.column = column;
  state_.row = row;
  const bool held = state_.left || state_.middle || state_.right;
  if (!held || (dx == 0 && dy == 0)) return std::nullopt;
  if (std::abs(dx) > std::abs(dy)) {
    return InputEvent::Move(dx > 0 ? MouseDirection::Right : MouseDirection::Left);
  }
  return InputEvent::Move(dy > 0 ? MouseDirection::Down : MouseDirection::Up);
}

std::optional<InputEvent> MouseTracker::SetButton(MouseButton button, bool down) {
  bool& held = button == MouseButton::Left    ? state_.left
               : button == MouseButton::Right ? state_.right
                                              : state_.middle;
  if (held == down) return std::nullopt;
  held = down;
  return down ? InputEvent::Press(button) : InputEvent::Release(button);
}

void MouseTracker::Place(int column, int row) {
  state_.column = std::clamp(column, 1, kColumns);
  state_.row = std::clamp(row, 1, kRows);
}

void InputCore::Queue(std::optional<InputEvent> event) {
  if (event) queue_.push_back(*event);
}

void InputCore::Put(const InputEvent& event) {
  if (event.kind == InputEvent::Kind::Key && event.character == 3) {
    break_pending_ = true;  // acted on by the run time, never read as a key
  } else if (event.kind == InputEvent::Kind::Terminate) {
    end_pending_ = true;
  } else {
    queue_.push_back(event);
  }
}

void InputCore::PutPointer(int column, int row) { Queue(mouse_.PointerAt(column, row)); }

void InputCore::PutButton(MouseButton button, bool down) { Queue(mouse_.SetButton(button, down)); }

bool InputCore::InputWaiting() {
  pump_(0);
  return !queue_.empty() || end_pending_;
}

// An end request comes before any event still queued and is answered for good; a break wakes
// the reader with nothing, so the run time acts on it.
std::optional<InputEvent> InputCore::ReadInput(int timeout_ms) {
  const std::uint64_t deadline_ms = clock_() + static_cast<std::uint64_t>(std::max(timeout_ms, 0));
  pump_(0);
  while (true) {
    if (end_pending_) {
      InputEvent end;
      end.kind = InputEvent::Kind::Terminate;
      return end;
    }
    if (!queue_.empty()) {
      const InputEvent event = queue_.front();
      queue_.pop_front();
      return event;
    }
    if (break_pending_) return std::nullopt;
    int wait_ms = -1;
    if (timeout_ms >= 0) {
      const std::uint64_t now_ms = clock_();
      if (now_ms >= deadline_ms) return std::nullopt;
      wait_ms = static_cast<int>(deadline_ms - now_ms);
    }
    pump_(wait_ms);
  }
}

bool InputCore::TakeBreak() {
  pump_(0);
  return std::exchange(break_pending_, false);
}

bool InputCore::StopPending() {
  pump_(0);
  return break_pending_ || end_pending_;
}

}  // namespace platform
