// The input core every console reads through: one table of what a device puts in and what the
// reader then reads (keys, Ctrl-C, breaks, ends, drags with each button), the wait of ReadInput
// over a pump on a fake clock, and the tick count.
#include "platform/input_core.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using platform::InputCore;
using platform::InputEvent;
using platform::MouseButton;

std::string Describe(const std::optional<InputEvent>& e) {
  if (!e) return "none";
  switch (e->kind) {
    case InputEvent::Kind::Key:
      return "Key(" + std::to_string(e->character) + "," + std::to_string(e->scan) + ")";
    case InputEvent::Kind::MouseMove:
      return std::string("Move(") + "UDLR"[static_cast<int>(e->direction)] + ")";
    case InputEvent::Kind::MouseButtonDown:
      return std::string("Press(") + "LRM"[static_cast<int>(e->button)] + ")";
    case InputEvent::Kind::MouseButtonUp:
      return std::string("Release(") + "LRM"[static_cast<int>(e->button)] + ")";
    case InputEvent::Kind::Terminate:
      return "End";
  }
  return "?";
}

// A core whose device has nothing more to give; its clock stands still.
struct Idle {
  InputCore core{[](int) {}, [] { return std::uint64_t{0}; }};
};

// What the reader reads until nothing is there (at most six reads), and the break taken last.
std::string ReadAll(InputCore& core) {
  std::string reads;
  for (int i = 0; i < 6; ++i) {
    const std::optional<InputEvent> event = core.ReadInput(0);
    reads += Describe(event) + " ";
    if (!event) break;
  }
  return reads + (core.TakeBreak() ? "break" : "-");
}

TEST(InputCore, WhatTheReaderReadsAfterWhatCame) {
  const struct Case {
    const char* name;
    std::function<void(InputCore&)> input;
    const char* reads;
  } kCases[] = {
      {"keys in order",
       [](InputCore& c) {
         c.Put(InputEvent::Key('a'));
         c.Put(InputEvent::Key('b'));
       },
       "Key(97,0) Key(98,0) none -"},
      {"ctrl-c is a break and never a key",
       [](InputCore& c) {
         c.Put(InputEvent::Key('a'));
         c.Put(InputEvent::Key(3));
       },
       "Key(97,0) none break"},
      {"a break wakes the reader with nothing", [](InputCore& c) { c.Break(); }, "none break"},
      {"the end comes before queued keys and stays",
       [](InputCore& c) {
         c.Put(InputEvent::Key('a'));
         c.End();
       },
       "End End End End End End -"},
      {"dropping the queue keeps the break",
       [](InputCore& c) {
         c.Put(InputEvent::Key('a'));
         c.Break();
         c.DropQueued();
       },
       "none break"},
      {"a left drag moves by the larger step",
       [](InputCore& c) {
         c.mouse().Place(10, 5);
         c.PutButton(MouseButton::Left, true);
         c.PutPointer(14, 6);
         c.PutPointer(14, 3);
         c.PutPointer(14, 3);  // the same cell again
         c.PutPointer(12, 3);
         c.PutButton(MouseButton::Left, false);
       },
       "Press(L) Move(R) Move(U) Move(L) Release(L) none -"},
      {"a middle drag moves as a left one",
       [](InputCore& c) {
         c.PutButton(MouseButton::Middle, true);
         c.PutPointer(1, 4);
         c.PutPointer(3, 4);
         c.PutButton(MouseButton::Middle, false);
       },
       "Press(M) Move(D) Move(R) Release(M) none -"},
      {"a right drag",
       [](InputCore& c) {
         c.PutButton(MouseButton::Right, true);
         c.PutPointer(1, 1);  // where it was
         c.PutPointer(1, 2);
       },
       "Press(R) Move(D) none -"},
      {"the pointer without a button moves nothing",
       [](InputCore& c) {
         c.PutPointer(40, 12);
         c.PutPointer(41, 20);
       },
       "none -"},
      {"a repeated report and a release never pressed give nothing",
       [](InputCore& c) {
         c.PutButton(MouseButton::Left, true);
         c.PutButton(MouseButton::Left, true);
         c.PutButton(MouseButton::Right, false);
       },
       "Press(L) none -"},
      {"wheel notches are moves",
       [](InputCore& c) { c.Put(InputEvent::Move(platform::MouseDirection::Up)); },
       "Move(U) none -"},
  };
  for (const Case& c : kCases) {
    Idle idle;
    c.input(idle.core);
    EXPECT_EQ(ReadAll(idle.core), c.reads) << c.name;
  }
}

TEST(InputCore, TheMouseStaysOnTheScreenAndFollowsTheReports) {
  Idle idle;
  idle.core.PutPointer(0, -3);
  EXPECT_EQ(idle.core.Mouse().column, 1);
  EXPECT_EQ(idle.core.Mouse().row, 1);
  idle.core.PutButton(MouseButton::Middle, true);
  idle.core.PutPointer(200, 90);
  EXPECT_EQ(idle.core.Mouse().column, platform::kColumns);
  EXPECT_EQ(idle.core.Mouse().row, platform::kRows);
  EXPECT_TRUE(idle.core.Mouse().middle);
  idle.core.DropQueued();
  EXPECT_TRUE(idle.core.Mouse().middle);  // the queue goes, the buttons held stay
  EXPECT_FALSE(idle.core.InputWaiting());
}

// The wait runs on the console's pump and clock: here a pump that lets time pass and delivers
// a key at 250 ms.
TEST(InputCore, ReadInputWaitsOnThePumpUntilTheDeadline) {
  std::uint64_t now_ms = 0;
  std::vector<int> waits;
  InputCore* core = nullptr;
  InputCore input(
      [&](int wait_ms) {
        waits.push_back(wait_ms);
        const std::uint64_t until =
            wait_ms < 0 ? 250 : now_ms + static_cast<std::uint64_t>(wait_ms);
        if (now_ms < 250 && until >= 250) {
          now_ms = 250;
          core->Put(InputEvent::Key('k'));
        } else {
          now_ms = until;
        }
      },
      [&] { return now_ms; });
  core = &input;
  EXPECT_EQ(input.ReadInput(100), std::nullopt);
  EXPECT_EQ(now_ms, 100u);
  EXPECT_EQ(waits, (std::vector<int>{0, 100}));
  EXPECT_EQ(Describe(input.ReadInput(-1)), "Key(107,0)");
  EXPECT_EQ(now_ms, 250u);
  EXPECT_EQ(input.TickCount(), 4u);  // 250 ms at 18.2 ticks a second
}

TEST(InputCore, TicksFromMilliseconds) {
  const struct {
    std::uint64_t ms;
    std::uint32_t ticks;
  } kCases[] = {{0, 0}, {54, 0}, {55, 1}, {1000, 18}, {3'600'000, 65'520}, {86'400'000, 1'572'480}};
  for (const auto& [ms, ticks] : kCases) EXPECT_EQ(platform::TicksFromMs(ms), ticks) << ms;
}

}  // namespace
