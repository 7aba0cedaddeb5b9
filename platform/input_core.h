// The input rules every console shares, free of any device: the event queue, the break and end
// flags, the mouse tracker, the Ctrl-C rule, the tick count, and Console::ReadInput's wait over
// a pump the console supplies. A console only reads its device (keys, the pointer, its end
// requests) into the core and draws its screen.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

#include "platform/machine.h"

namespace platform {

// BIOS ticks (about 18.2 a second) after `ms` milliseconds of a console's clock.
std::uint32_t TicksFromMs(std::uint64_t ms);

// The pointer and the buttons, from where a device says the pointer is and which buttons it
// holds, to the reader's mouse events: one rule for every console.
class MouseTracker {
 public:
  // The pointer seen over a cell (kept on the screen). With any button held (the middle one
  // too) a move into another cell is a drag: a move of the mouse by its larger step. Without a
  // button only the cell follows.
  std::optional<InputEvent> PointerAt(int column, int row);
  // A button pressed or released: its event when that changes its state, nothing for a report
  // of the state it already has.
  std::optional<InputEvent> SetButton(MouseButton button, bool down);
  // The pointer put on a cell without an event (kept on the screen).
  void Place(int column, int row);
  const MouseState& state() const { return state_; }

 private:
  MouseState state_;
};

class InputCore {
 public:
  // Reads the console's device into the core, waiting up to wait_ms for something to come
  // (0: only what is there; negative: without limit). It may return sooner.
  using Pump = std::function<void(int wait_ms)>;
  // The console's clock in milliseconds.
  using Clock = std::function<std::uint64_t()>;

  InputCore(Pump pump, Clock clock) : pump_(std::move(pump)), clock_(std::move(clock)) {}

  // --- What the console's pump puts in --------------------------------------------------
  // A key, a wheel notch or an end request. Ctrl-C (character 3) is Ctrl-Break: it sets the
  // break flag and is never a key.
  void Put(const InputEvent& event);
  // The pointer seen over a cell, a button changed: through the mouse tracker.
  void PutPointer(int column, int row);
  void PutButton(MouseButton button, bool down);
  void Break() { break_pending_ = true; }
  // The end was asked for (the terminal closed, the window closed, a signal): it stays.
  void End() { end_pending_ = true; }
  // Drops the events not yet read (the flags and the mouse state stay).
  void DropQueued() { queue_.clear(); }
  bool QueueEmpty() const { return queue_.empty(); }
  bool EndPending() const { return end_pending_; }
  bool BreakPending() const { return break_pending_; }
  MouseTracker& mouse() { return mouse_; }

  // --- What the console answers the reader, as Console in machine.h says ----------------
  bool InputWaiting();
  std::optional<InputEvent> ReadInput(int timeout_ms);
  // The mouse as the input read so far left it; the device is not read.
  const MouseState& Mouse() const { return mouse_.state(); }
  bool TakeBreak();
  bool StopPending();
  std::uint32_t TickCount() const { return TicksFromMs(clock_()); }
  std::uint64_t NowMs() const { return clock_(); }

 private:
  void Queue(std::optional<InputEvent> event);

  Pump pump_;
  Clock clock_;
  std::deque<InputEvent> queue_;
  MouseTracker mouse_;
  bool break_pending_ = false;
  bool end_pending_ = false;
};

}  // namespace platform
