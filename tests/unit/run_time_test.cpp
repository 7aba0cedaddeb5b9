// Tests of the run time: the exit chain, checked heap and file calls, and line reading.
#include "platform/run_time.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/sim/sim_machine.h"

namespace {

using platform::ProgramEnd;
using platform::RunTime;
using platform::sim::SimMachine;

// Runs `action` and returns how the program ended; fails when it did not end.
ProgramEnd EndOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramEnd& end) {
    return end;
  }
  ADD_FAILURE() << "the program did not end";
  // An action that returns normally still gives the caller a value to check, so the test goes on
  // after the recorded failure. An exception of another type is not caught and reaches the test
  // framework.
  return {};
}

TEST(ExitChain, RunsNewestFirstAndKeepsTheCode) {
  SimMachine machine;
  RunTime rt(machine, 4096);
  std::string order;
  rt.AddExitProcedure([&] { order += "1"; });
  rt.AddExitProcedure([&] { order += "2"; });
  rt.AddExitProcedure([&] { order += "3"; });
  // RunError does not return: it throws the end, and the chain runs in the separate call below.
  // The procedures were added as 1, 2, 3 and run as 3, 2, 1, with the code 2 passed through
  // unchanged.
  const ProgramEnd end = EndOf([&] { rt.RunError(2); });
  EXPECT_TRUE(end.errorAddress);
  EXPECT_EQ(rt.RunExitChain(end), 2);
  EXPECT_EQ(order, "321");
  EXPECT_TRUE(rt.errorAddress());
}

TEST(ExitChain, AProcedureThatEndsTheProgramStopsTheChain) {
  SimMachine machine;
  RunTime rt(machine, 4096);
  std::string order;
  rt.AddExitProcedure([&] { order += "old"; });
  rt.AddExitProcedure([&] {
    order += "report;";
    rt.Halt(1);  // as the error report does: its end clears the error address
  });
  // RunError starts the end with code 203 and an error address. The newest procedure then halts
  // with 1 inside the chain, so that end takes over: the result is 1, the address is gone and the
  // older procedure has not run.
  EXPECT_EQ(rt.RunExitChain(EndOf([&] { rt.RunError(203); })), 1);
  EXPECT_EQ(order, "report;");
  EXPECT_FALSE(rt.errorAddress());
  // Taken out before it ran: a second end does not run it again.
  order.clear();
  EXPECT_EQ(rt.RunExitChain(EndOf([&] { rt.Halt(0); })), 0);
  EXPECT_EQ(order, "old");
}

// HaltReported gives an end without an error address but with its reported mark set. The test
// checks the mark on the thrown value first, then in the run time after the chain has run on that
// value.
TEST(ExitChain, ReportedEndIsRemembered) {
  SimMachine machine;
  RunTime rt(machine, 4096);
  const ProgramEnd end = EndOf([&] { rt.HaltReported(1); });
  EXPECT_TRUE(end.reported);
  EXPECT_FALSE(end.errorAddress);
  EXPECT_EQ(rt.RunExitChain(end), 1);
  EXPECT_TRUE(rt.endReported());
}

TEST(RunTimeHeap, FailuresAreRunTimeErrors) {
  SimMachine machine;
  RunTime rt(machine, 1024);
  std::byte* block = rt.Allocate(1000);
  // Of the 1024 heap bytes, 1000 are taken, so at most 24 are left and a request for 100 cannot
  // fit. The failure ends the program with a code; no null pointer comes back to the caller.
  EXPECT_EQ(EndOf([&] { rt.Allocate(100); }).exitCode, platform::rte::kHeapOverflow);
  rt.Release(block, 1000);
  EXPECT_EQ(EndOf([&] { rt.Release(block, 1000); }).exitCode, platform::rte::kInvalidPointer);
}

struct FileCase {
  std::string title;
  std::function<void(SimMachine&)> setup;
  std::function<void(RunTime&)> action;
  int code;
};

class CheckedFiles : public testing::TestWithParam<FileCase> {};

TEST_P(CheckedFiles, FailureBecomesTheRunTimeError) {
  const FileCase& c = GetParam();
  SimMachine machine;
  machine.AddFile("C:\\DATA\\TEN.BIN", std::string(10, 'x'));
  // An empty std::function throws when called, so cases without a setup are passed over. The setup
  // runs after the ten-byte file is added because the read-only case changes that file's
  // attributes.
  if (c.setup) c.setup(machine);
  RunTime rt(machine, 4096);
  const ProgramEnd end = EndOf([&] { c.action(rt); });
  EXPECT_EQ(end.exitCode, c.code);
  EXPECT_TRUE(end.errorAddress);
}

// Static storage lets the captureless lambdas in the table use the buffer. It starts zeroed, and
// its 64 bytes cover the largest request, 11.
char g_buffer[64];

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckedFiles,
    testing::Values(
        FileCase{"missing file", nullptr,
                 [](RunTime& rt) { rt.OpenFile("C:\\DATA\\NONE.BIN", platform::OpenMode::Read); },
                 2},
        FileCase{"missing directory", nullptr,
                 [](RunTime& rt) { rt.OpenFile("C:\\NODIR\\TEN.BIN", platform::OpenMode::Read); },
                 3},
        FileCase{"read-only file opened for writing",
                 [](SimMachine& m) {
                   m.simFiles().SetAttributes("C:\\DATA\\TEN.BIN", platform::attr::kReadOnly);
                 },
                 [](RunTime& rt) { rt.OpenFile("C:\\DATA\\TEN.BIN", platform::OpenMode::Write); },
                 5},
        FileCase{"short read", nullptr,
                 [](RunTime& rt) {
                   const auto f = rt.OpenFile("C:\\DATA\\TEN.BIN", platform::OpenMode::Read);
                   // The file holds ten bytes, so the eleventh is missing. ReadExact ends with
                   // error 100 on that, where ReadSome accepts a short block.
                   rt.ReadExact(f, g_buffer, 11);
                 },
                 100},
        FileCase{"disk full", [](SimMachine& m) { m.simFiles().SetFreeSpace('C', 5); },
                 [](RunTime& rt) {
                   const auto f = rt.CreateFile("C:\\OUT.TXT");
                   rt.WriteAll(f, g_buffer, 6);
                 },
                 101},
        FileCase{"injected drive failure",
                 [](SimMachine& m) { m.FailNext(platform::sim::FileOp::Read, 152); },
                 [](RunTime& rt) {
                   const auto f = rt.OpenFile("C:\\DATA\\TEN.BIN", platform::OpenMode::Read);
                   rt.ReadSome(f, g_buffer, 4);
                 },
                 152},
        FileCase{"closed twice", nullptr,
                 [](RunTime& rt) {
                   const auto f = rt.OpenFile("C:\\DATA\\TEN.BIN", platform::OpenMode::Read);
                   rt.CloseFile(f);
                   rt.CloseFile(f);
                 },
                 6},
        FileCase{"erase of a missing file", nullptr,
                 [](RunTime& rt) { rt.EraseFile("C:\\GONE.TXT"); }, 2}),
    [](const testing::TestParamInfo<FileCase>& info) {
      // Test names may hold letters, digits and underscores but no blanks or hyphens, which the
      // titles contain, so the index makes the name.
      return "case" + std::to_string(info.index);
    });

TEST(CheckedFiles, SuccessfulOperationsReturnTheirResults) {
  SimMachine machine;
  RunTime rt(machine, 4096);
  const auto out = rt.CreateFile("C:\\NOTE.TXT");
  rt.WriteAll(out, "hello", 5);
  rt.CloseFile(out);
  rt.RenameFile("C:\\NOTE.TXT", "C:\\KEPT.TXT");
  // A relative lower-case name finds the renamed file: the current directory of a fresh machine is
  // the root of C, and case does not count.
  const auto in = rt.OpenFile("kept.txt", platform::OpenMode::Read);
  EXPECT_EQ(rt.FileSize(in), 5u);
  char text[8] = {};
  rt.Seek(in, 1);
  EXPECT_EQ(rt.ReadSome(in, text, sizeof text), 4u);  // a short block is not an error here
  EXPECT_STREQ(text, "ello");
  rt.CloseFile(in);
}

// --- Console --------------------------------------------------------------------------------

struct LineCase {
  std::string title;
  std::function<void(SimMachine&)> keys;
  std::string line;
  bool script_used_up = true;  // a closed terminal keeps reporting its end
};

class ReadLine : public testing::TestWithParam<LineCase> {};

TEST_P(ReadLine, ReturnsWhatWasTyped) {
  SimMachine machine;
  GetParam().keys(machine);
  RunTime rt(machine, 4096);
  EXPECT_EQ(rt.ReadLine(), GetParam().line);
  EXPECT_EQ(machine.simConsole().ScriptEmpty(), GetParam().script_used_up);
}

// A hex escape in these strings runs on over every hex digit that follows. In the Esc case \x1b
// stops at the r of right; text beginning with a digit or with a to f would have to be split off.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLine,
    testing::Values(LineCase{"plain", [](SimMachine& m) { m.Type("Find me\r"); }, "Find me"},
                    LineCase{"empty", [](SimMachine& m) { m.Type("\r"); }, ""},
                    LineCase{"backspace", [](SimMachine& m) { m.Type("abx\bc\r"); }, "abc"},
                    LineCase{"backspace on nothing", [](SimMachine& m) { m.Type("\b\ba\r"); }, "a"},
                    LineCase{"esc starts again", [](SimMachine& m) { m.Type("wrong\x1bright\r"); },
                             "right"},
                    LineCase{"keys that are no characters",
                             [](SimMachine& m) {
                               m.Type("a");
                               m.PushExtended(72);
                               m.PushMove(platform::MouseDirection::Up);
                               m.PushClick(platform::MouseButton::Left);
                               m.PushKey(9);
                               m.Type("\x82\r");
                             },
                             "a\x82"},
                    LineCase{"at most 255 characters",
                             [](SimMachine& m) { m.Type(std::string(300, 'z') + "\r"); },
                             std::string(255, 'z')},
                    LineCase{"closed terminal cancels",
                             [](SimMachine& m) {
                               // The two letters already typed are dropped and the line comes back
                               // empty. The terminate event stays in the script after it is read,
                               // so the script does not count as used up.
                               m.Type("ab");
                               m.PushTerminate();
                             },
                             "", false}),
    [](const testing::TestParamInfo<LineCase>& info) {
      return "case" + std::to_string(info.index);
    });

TEST(ReadLineEcho, TypedTextAppearsAtTheCursorInConsoleColours) {
  SimMachine machine;
  machine.Text().cursor = {10, 25};
  // Starting at column 10, abc fills columns 10 to 12. Backspace clears column 12, Esc clears 10
  // and 11, and xy is then written at 10 and 11.
  machine.Type("abc\b\x1bxy\r");
  RunTime rt(machine, 4096);
  rt.SetTextAttribute(0x1E);
  EXPECT_EQ(rt.ReadLine(), "xy");
  // Enter ends the line: the row 25 text scrolled up to row 24, the cursor is on a new line.
  EXPECT_EQ(machine.RowText(24).substr(9, 4), "xy  ");
  EXPECT_EQ(machine.Text().At(10, 24).attribute, 0x1E);
  EXPECT_EQ(machine.Text().At(12, 24).attribute, 0x1E);  // erased cells keep the colours
  EXPECT_EQ(machine.Text().cursor.column, 1);
  EXPECT_EQ(machine.Text().cursor.row, 25);
  EXPECT_EQ(machine.Text().At(1, 25).attribute, 0x1E);
}

TEST(CtrlBreak, ReadLineEchoesCaretCFlushesAndEndsWith255) {
  SimMachine machine;
  machine.Text().cursor = {1, 3};
  machine.Type("ab");
  machine.PushBreak();
  machine.Type("left over");
  RunTime rt(machine, 4096);
  // ReadLine takes a and b, meets the break and ends the program instead of returning a line. The
  // break is an end with code 255 and no error address.
  const ProgramEnd end = EndOf([&] { rt.ReadLine(); });
  EXPECT_EQ(end.exitCode, 255);
  EXPECT_FALSE(end.errorAddress);
  EXPECT_EQ(machine.RowText(3).substr(0, 5), "ab^C ");
  EXPECT_EQ(machine.Text().cursor.row, 4);
  EXPECT_EQ(machine.Text().cursor.column, 1);
  EXPECT_TRUE(machine.simConsole().ScriptEmpty());  // the keys typed after it are gone
}

TEST(CtrlBreak, ConsoleOutputActsOnIt) {
  SimMachine machine;
  RunTime rt(machine, 4096);
  rt.Write("one");
  machine.BreakNow();
  // A break that is pending when Write is called is acted on before the text goes out: ^C follows
  // one directly and nothing of two is shown.
  EXPECT_EQ(EndOf([&] { rt.Write("two"); }).exitCode, 255);
  EXPECT_EQ(machine.RowText(1).substr(0, 6), "one^C ");
}

TEST(ConsoleOutput, WrapsAndScrollsInTheConsoleColours) {
  SimMachine machine;
  RunTime rt(machine, 4096);
  rt.SetTextAttribute(0x4E);
  rt.ClearScreen();
  EXPECT_EQ(machine.Text().At(80, 25).attribute, 0x4E);
  rt.Write("top\r\n");
  machine.Text().cursor = {79, 25};
  rt.Write("abc");
  // "ab" filled the last row, "c" wrapped onto a new row and everything moved up.
  EXPECT_EQ(machine.RowText(24).substr(78, 2), "ab");
  EXPECT_EQ(machine.RowText(25).substr(0, 2), "c ");
  EXPECT_EQ(machine.RowText(1).substr(0, 3), "   ");  // "top" scrolled off
  EXPECT_EQ(machine.Text().At(80, 25).attribute, 0x4E);
  EXPECT_EQ(machine.Text().cursor.column, 2);
  rt.RestoreStartAttribute();
  // The screen has been 0x4E since the clear, so 0x07 must be the attribute kept from the start,
  // not one read from the screen now.
  EXPECT_EQ(rt.TextAttribute(), 0x07);
}

}  // namespace

TEST(ConsoleColours, StartAttributeIsTheCellUnderTheCursorWithoutBlink) {
  SimMachine machine;
  machine.Text().cursor = {.column = 5, .row = 3};
  machine.Text().At(5, 3).attribute = 0x80 | 0x1e;  // blinking yellow on blue
  // The cursor and its cell are set first because the run time takes the attribute from the screen
  // it finds. The cell holds 0x9e; dropping the top bit, 0x80, leaves 0x1e.
  RunTime run_time(machine, 4096);
  EXPECT_EQ(run_time.StartTextAttribute(), 0x1e);
  EXPECT_EQ(run_time.TextAttribute(), 0x1e);
}
