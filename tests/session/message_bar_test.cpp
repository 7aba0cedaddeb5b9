// The message bar and the pauses on the sim machine: the bar's cells and colours and what it puts
// back, which events end a wait, and that the key ending a pause is never read afterwards.
#include "screen/message_bar.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/run_time.h"
#include "platform/sim/sim_machine.h"
#include "support/forwarding_console.h"

namespace {

using platform::MouseButton;
using platform::MouseDirection;

// Exercises the message bar, the key wait and the timed pause against a simulated machine whose
// script mixes keys, mouse events and stretches of time. The fixture's machine, run time and
// toolkit are shared by the steps of a test, so events left over from one call are seen by the
// next. Many checks rely on that: the key read after a wait shows which events the wait consumed,
// and the simulated clock shows when it ended.
constexpr std::uint8_t kBarAttribute = 14 + 16 * 4;

class MessageBarTest : public ::testing::Test {
 protected:
  // Built on first use, so a test can set up the mouse or the script beforehand, or use a toolkit
  // of its own instead. Later calls return the same object, with its open boxes.
  screen::Toolkit& toolkit() {
    if (!toolkit_) toolkit_ = std::make_unique<screen::Toolkit>(sim, run_time);
    return *toolkit_;
  }
  platform::TextMemory& text() { return sim.console().Text(); }

  // Makes each cell depend on its place: column 5 of row 17 gets 'a' + 85 % 26, which is 'h', with
  // attribute 17. Attributes run from 1 to 25, so none equals the bar's 78.
  void FillPattern() {
    for (int row = 1; row <= platform::kRows; ++row) {
      for (int column = 1; column <= platform::kColumns; ++column) {
        text().At(column, row) = {static_cast<std::uint8_t>('a' + (column * row) % 26),
                                  static_cast<std::uint8_t>(row)};
      }
    }
  }

  // The bar as it stands while ShowMessage waits: the script runs out during the wait.
  void ShowWithoutKey(const std::string& message) {
    // The exception leaves ShowMessage in the middle of its wait, so the bar stays open and on the
    // screen. A caller that shows another one closes it first.
    EXPECT_THROW(screen::ShowMessage(toolkit(), message), platform::sim::ScriptExhausted);
  }

  double ElapsedMs(std::uint64_t start_ms) {
    return static_cast<double>(sim.simConsole().elapsedMs() - start_ms);
  }

  // The order matters: run_time is built from sim, and the toolkit uses both. Members are
  // destroyed in reverse, so the toolkit goes first.
  platform::sim::SimMachine sim;
  platform::RunTime run_time{sim, 64 * 1024};
  std::unique_ptr<screen::Toolkit> toolkit_;
};

TEST_F(MessageBarTest, BarCellsAndColours) {
  FillPattern();
  ShowWithoutKey("Printer not ready");
  EXPECT_EQ(text().At(1, 18).character, 201);
  EXPECT_EQ(text().At(80, 18).character, 187);
  EXPECT_EQ(text().At(1, 19).character, 186);
  EXPECT_EQ(text().At(80, 19).character, 186);
  EXPECT_EQ(text().At(1, 20).character, 200);
  EXPECT_EQ(text().At(40, 20).character, 205);
  EXPECT_EQ(text().At(80, 20).character, 188);
  // (80 - 17) div 2 = 31 cells before the text.
  EXPECT_EQ(text().RowText(19).substr(31, 17), "Printer not ready");
  // Column 31 is the last blank before the text, since index 31 in the row string is column 32.
  EXPECT_EQ(text().At(31, 19).character, ' ');
  for (int row = 18; row <= 20; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // ASSERT stops at the first wrong cell instead of reporting up to 240 of them.
      ASSERT_EQ(text().At(column, row).attribute, kBarAttribute) << column << "," << row;
    }
  }
  // Rows 17 and 21 border the bar and must still hold the pattern.
  EXPECT_EQ(text().At(5, 17), (platform::Cell{'a' + 85 % 26, 17}));
  EXPECT_EQ(text().At(5, 21), (platform::Cell{'a' + 105 % 26, 21}));
  EXPECT_FALSE(text().cursor.visible);
}

TEST_F(MessageBarTest, TextLengths) {
  struct Case {
    std::string message;
    std::string row19;
  };
  const std::string eighty(80, 'm');
  // At 79 characters (80 - 79) div 2 is 0, so the text starts in column 1 and covers the left
  // border, while the right one survives. At 80 both are covered.
  const Case cases[] = {
      {"", "\xBA" + std::string(78, ' ') + "\xBA"},  // an empty bar still waits
      {std::string(79, 'm'), std::string(79, 'm') + "\xBA"},
      {eighty, eighty},
      {std::string(120, 'm'), eighty},  // cut to 80
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.size());
    ShowWithoutKey(c.message);
    EXPECT_EQ(text().RowText(19), c.row19);
    // Closes the bar that the interrupted wait left open, so that the next case starts without
    // one.
    toolkit().CloseBox();
  }
}

TEST_F(MessageBarTest, PutsBackWhatItCoveredAndHidesTheCursor) {
  FillPattern();
  toolkit().CursorOn();
  platform::TextMemory before = text();
  sim.PushKey('x');
  screen::ShowMessage(toolkit(), "That word is not defined.");
  EXPECT_FALSE(text().cursor.visible);
  // The cursor was on when the copy was taken and stays hidden afterwards, so this one difference
  // is removed before the comparison.
  before.cursor.visible = false;
  EXPECT_EQ(text(), before);
  EXPECT_EQ(toolkit().OpenBoxCount(), 0);
}

TEST_F(MessageBarTest, MouseMotionNeverEndsTheWaitAClickDoes) {
  sim.SetMousePresent(true);
  sim.PushMove(MouseDirection::Up);
  sim.PushMove(MouseDirection::Right);
  sim.PushKey('x');
  sim.PushKey('y');
  screen::WaitKey(toolkit());
  EXPECT_EQ(toolkit().ReadKeyCode(), 'y');

  sim.PushMove(MouseDirection::Down);
  // No release is queued, so the press itself has to end the wait; 'z' must remain unread.
  sim.PushPress(MouseButton::Left);
  sim.PushKey('z');
  screen::ShowMessage(toolkit(), "click");
  EXPECT_EQ(toolkit().ReadKeyCode(), 'z');

  sim.PushPress(MouseButton::Right);
  sim.PushKey('w');
  screen::WaitKey(toolkit());
  EXPECT_EQ(toolkit().ReadKeyCode(), 'w');
}

TEST_F(MessageBarTest, PauseEndsAfterItsTime) {
  sim.PushWait(5000);
  sim.PushKey('n');
  const std::uint64_t start = sim.simConsole().elapsedMs();
  screen::Pause(toolkit(), 1000);
  EXPECT_GT(ElapsedMs(start), 1000.0);
  // A PC timer tick lasts about 55 ms, so the limit leaves room for a few ticks beyond the
  // requested second.
  EXPECT_LT(ElapsedMs(start), 1200.0);
  // The key typed after the pause is the next one read.
  EXPECT_EQ(toolkit().ReadKeyCode(), 'n');
}

// The sim machine with its tick count moved to just before midnight, where the BIOS count
// starts again at 0.
class NearMidnight : public platform::Machine, sim_test::ForwardingConsole {
 public:
  static constexpr std::uint32_t kTicksPerDay = 0x1800B0;
  explicit NearMidnight(platform::sim::SimMachine& sim)
      : ForwardingConsole(sim.console()), sim_(sim) {}
  // Returns this object and not the wrapped console; otherwise the shifted TickCount below would
  // be bypassed.
  platform::Console& console() override { return *this; }
  platform::FileSystem& files() override { return sim_.files(); }
  const platform::Settings& settings() override { return sim_.settings(); }
  platform::VideoAdapter& video() override { return sim_.video(); }
  platform::Process& process() override { return sim_.process(); }
  platform::Printer& printer() override { return sim_.printer(); }
  // An underlying count of 0 gives 1573035 and a count of 5 gives 0, so a pause of one second,
  // about 18 ticks, crosses the wrap. The qualified call reaches the wrapped console instead of
  // recursing.
  std::uint32_t TickCount() override {
    return (kTicksPerDay - 5 + ForwardingConsole::TickCount()) % kTicksPerDay;
  }

 private:
  platform::sim::SimMachine& sim_;
};

TEST_F(MessageBarTest, PauseAcrossMidnightStillEndsOnTime) {
  NearMidnight machine(sim);
  screen::Toolkit near_midnight(machine, run_time);
  sim.PushWait(5000);
  sim.PushKey('n');
  const std::uint64_t start = sim.simConsole().elapsedMs();
  screen::Pause(near_midnight, 1000);
  EXPECT_GT(ElapsedMs(start), 1000.0);
  // Plain subtraction of tick counts would go wrong once the count restarts at 0.
  EXPECT_LT(ElapsedMs(start), 1200.0);  // not held until the key at 5 seconds
  EXPECT_EQ(near_midnight.ReadKeyCode(), 'n');
}

TEST_F(MessageBarTest, KeyEndingPauseIsNotDeliveredAfterwards) {
  sim.PushWait(300);
  sim.PushKey('a');
  sim.PushKey('b');
  // 'a' and 'b' arrive together at 300 ms, and both are gone after the pause. The gap makes 'n'
  // arrive later, so it survives.
  sim.PushWait(10);
  sim.PushKey('n');
  const std::uint64_t start = sim.simConsole().elapsedMs();
  screen::Pause(toolkit(), 5000);
  EXPECT_LT(ElapsedMs(start), 400.0);
  EXPECT_EQ(toolkit().ReadKeyCode(), 'n');
}

TEST_F(MessageBarTest, PauseWithoutLimitWaitsForAKeyOrAButton) {
  sim.SetMousePresent(true);
  sim.PushWait(100000);
  sim.PushMove(MouseDirection::Left);  // motion does not end it
  sim.PushWait(100000);
  sim.PushKey('a');
  sim.PushWait(10);
  sim.PushKey('n');
  std::uint64_t start = sim.simConsole().elapsedMs();
  screen::Pause(toolkit(), 0);
  EXPECT_GE(ElapsedMs(start), 200000.0);
  EXPECT_EQ(toolkit().ReadKeyCode(), 'n');

  sim.PushWait(700);
  sim.PushPress(MouseButton::Middle);
  sim.PushWait(300);
  sim.PushRelease(MouseButton::Middle);
  sim.PushWait(10);
  sim.PushKey('m');
  start = sim.simConsole().elapsedMs();
  // A negative limit means no limit, just as 0 does. The press comes at 700 ms and the release at
  // 1000 ms.
  screen::Pause(toolkit(), -5);
  EXPECT_GE(ElapsedMs(start), 1000.0);  // returned only once the button was released
  EXPECT_FALSE(sim.console().ReadMouse().middle);
  EXPECT_EQ(toolkit().ReadKeyCode(), 'm');
}

TEST_F(MessageBarTest, ButtonHeldOnEntryEndsPauseAtOnceThenWaitsForRelease) {
  sim.SetMousePresent(true);
  sim.PushPress(MouseButton::Left);
  // Reading the press uses up the event but leaves the button down, which is the state Pause has
  // to meet on entry.
  EXPECT_EQ(toolkit().ReadKeyCode(), screen::key::kLeftButton);
  ASSERT_TRUE(sim.console().ReadMouse().left);
  sim.PushWait(500);
  sim.PushRelease(MouseButton::Left);
  sim.PushWait(10);
  sim.PushKey('n');
  const std::uint64_t start = sim.simConsole().elapsedMs();
  screen::Pause(toolkit(), 60000);
  EXPECT_GE(ElapsedMs(start), 500.0);
  EXPECT_LT(ElapsedMs(start), 1000.0);
  EXPECT_FALSE(screen::ReadMouse(toolkit()).left);
  EXPECT_EQ(toolkit().ReadKeyCode(), 'n');
}

TEST_F(MessageBarTest, TerminateEndsEveryWait) {
  sim.PushTerminate();
  // The request stays set once seen, so the two waits that follow return too; with the script
  // empty, they would otherwise throw ScriptExhausted.
  screen::Pause(toolkit(), 0);
  EXPECT_TRUE(toolkit().TerminateRequested());
  screen::ShowMessage(toolkit(), "gone");  // returns at once, with the script empty
  screen::WaitKey(toolkit());
  EXPECT_EQ(toolkit().OpenBoxCount(), 0);
}

TEST_F(MessageBarTest, MouseReadingAndColours) {
  sim.SetMousePresent(false);
  // Without a mouse the reading is no buttons at column 1, row 1, so callers get a valid screen
  // position.
  const screen::MouseReading none = screen::ReadMouse(toolkit());
  EXPECT_FALSE(none.left || none.middle || none.right);
  EXPECT_EQ(none.column, 1);
  EXPECT_EQ(none.row, 1);
  screen::WaitMouseRelease(toolkit());  // returns at once

  screen::SetColours(toolkit(), 15, 1);
  EXPECT_EQ(run_time.TextAttribute(), 15 + 16 * 1);
  // A second call replaces both colours: 15 + 16 = 31 becomes 14 + 64 = 78.
  screen::SetColours(toolkit(), 14, 4);
  EXPECT_EQ(run_time.TextAttribute(), kBarAttribute);
}

}  // namespace
