// The toolkit demo (ebook --demo) in a real terminal: every colour pair, the box and code page
// 437 glyphs, the message bar, key and mouse codes, the size notice, and the terminal given back
// after every kind of end.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/terminal/frame_encoder.h"
#include "terminal/pty_terminal.h"

namespace {

using terminal_test::PtyOptions;
using terminal_test::PtyTerminal;

constexpr int kKeyRow = 24;

// The demo, started and drawn.
class Demo : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(term_.WaitForText("Last key:", kKeyRow)) << term_.Dump(); }
  void ExpectKeyCode(const std::string& bytes, int code, const std::string& name) {
    term_.Send(bytes);
    EXPECT_TRUE(term_.WaitForText("Last key: " + std::to_string(code) + " ", kKeyRow))
        << name << "\n"
        << term_.Dump();
  }
  void ExpectEndedInGoodOrder(int exit_code) {
    ASSERT_TRUE(term_.WaitForExit()) << term_.Dump();
    EXPECT_EQ(term_.ExitCode(), exit_code);
    EXPECT_EQ(term_.RestoreProblems(), "");
  }

  PtyTerminal term_{EBOOK_BINARY, {"--demo"}};
};

// Terminals of 256 and of 8 colours (bright shown as bold; 64 colour pairs, one short of the
// combinations), the linux console (no alternate screen, no mouse), terminals whose control
// strings carry padding (vt100, vt220), and one started without a UTF-8 locale: all show every
// pair (in its colours, or its monochrome look) and the glyphs (without a UTF-8 locale the box
// from the line-drawing set and the smiley as its ASCII stand-in), and no terminfo string
// reaches the screen with its padding as text.
struct TerminalKind {
  const char* name;
  std::vector<std::pair<std::string, std::string>> environment;
  bool colours = true;
  char32_t smiley = U'☺';
};

class DemoOnTerminal : public ::testing::TestWithParam<TerminalKind> {};

TEST_P(DemoOnTerminal, ShowsEveryColourPairAndGivesTheTerminalBack) {
  PtyOptions options;
  options.environment = GetParam().environment;
  PtyTerminal term(EBOOK_BINARY, {"--demo"}, options);
  ASSERT_TRUE(term.WaitForText("Last key:", kKeyRow)) << term.Dump();
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      const int column = 2 + 5 * fg;  // the cell of the foreground digit in " fb  "
      const int row = 1 + bg;
      const std::string where = "fg " + std::to_string(fg) + " bg " + std::to_string(bg);
      EXPECT_EQ(term.Glyph(column, row), static_cast<char32_t>(kHex[fg])) << where;
      EXPECT_EQ(term.Glyph(column + 1, row), static_cast<char32_t>(kHex[bg])) << where;
      if (!GetParam().colours) {
        const auto look =
            platform::terminal::MonochromeLookOf(static_cast<std::uint8_t>(fg | bg << 4));
        std::string expected = std::string(look.bold ? "bold " : "") +
                               (look.underline ? "underline " : "") +
                               (look.reverse ? "reverse " : "");
        if (!expected.empty()) expected.pop_back();
        EXPECT_EQ(term.Look(column, row), expected) << where;
        continue;
      }
      EXPECT_EQ(term.Foreground(column, row), fg) << where;
      EXPECT_EQ(term.Background(column, row), bg) << where;
      EXPECT_EQ(term.Background(column + 3, row), bg) << where << " (trailing blank)";
    }
  }
  EXPECT_EQ(term.Glyph(2, 10), U'┌');
  EXPECT_EQ(term.Glyph(4, 12), GetParam().smiley);
  term.Send("M");  // the message bar, drawn over the chart and taken away again
  ASSERT_TRUE(term.WaitForText("This is the message bar.")) << term.Dump();
  term.Send("xy");  // x closes the bar
  ASSERT_TRUE(term.WaitForText("Last key: 121 ", kKeyRow)) << term.Dump();
  EXPECT_EQ(term.Output().find("$<"), std::string::npos) << "padding sent as text";
  term.Send("q");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.RestoreProblems(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DemoOnTerminal,
    ::testing::Values(TerminalKind{"xterm256", {}}, TerminalKind{"xterm8", {{"TERM", "xterm"}}},
                      TerminalKind{"screen", {{"TERM", "screen"}}},
                      TerminalKind{"linuxConsole", {{"TERM", "linux"}}},
                      TerminalKind{"ansi", {{"TERM", "ansi"}}},
                      TerminalKind{"vt100", {{"TERM", "vt100"}}, false},
                      TerminalKind{"vt220", {{"TERM", "vt220"}}, false},
                      TerminalKind{"noColor", {{"NO_COLOR", "yes"}}, false},
                      TerminalKind{"noUtf8Locale", {{"LANG", "C"}, {"LC_ALL", "C"}}, true, U'o'}),
    [](const ::testing::TestParamInfo<TerminalKind>& info) { return info.param.name; });

TEST_F(Demo, DrawsBoxStylesAndCodePageGlyphs) {
  struct Expected {
    int column, row;
    char32_t glyph;
  };
  const std::vector<Expected> cells = {
      {2, 10, U'┌'},  {20, 10, U'┐'}, {2, 16, U'└'},  {20, 16, U'┘'}, {2, 13, U'│'},
      {10, 10, U'─'}, {22, 10, U'╔'}, {40, 16, U'╝'}, {22, 13, U'║'}, {30, 10, U'═'},
      {42, 10, U'╓'}, {60, 16, U'╜'}, {42, 13, U'║'}, {50, 10, U'─'}, {62, 10, U'╒'},
      {79, 16, U'╛'}, {62, 13, U'│'}, {70, 16, U'═'}, {4, 12, U'☺'},  {6, 12, U'↑'},
      {7, 12, U'↓'},  {9, 12, U'►'},  {10, 12, U'◄'}, {12, 12, U'√'}, {14, 12, U'░'},
      {15, 12, U'▒'}, {16, 12, U'▓'}, {17, 12, U'█'},
  };
  for (const Expected& e : cells) {
    EXPECT_EQ(term_.Glyph(e.column, e.row), e.glyph)
        << "column " << e.column << " row " << e.row << "\n"
        << term_.Dump();
  }
  EXPECT_EQ(term_.Foreground(4, 12), 15);
  EXPECT_EQ(term_.Background(4, 12), 1);
  EXPECT_FALSE(term_.CursorVisible());
}

TEST_F(Demo, KeysAndMouseGiveTheirKeyCodes) {
  const std::vector<std::tuple<std::string, int, std::string>> keys = {
      {"\x1bp", 153, "Alt-P"},
      {"\x1b"
       "d",
       160, "Alt-D"},
      {"\x1bOP", 187, "F1"},
      {"\x1b[6~", 209, "PgDn"},
      {"\x1b[A", 200, "Up"},
      {"\x1b[H", 199, "Home"},
      {"x", 120, "a letter"},
      {"\xc3\xa9", 130, "a UTF-8 letter with a code page 437 form"},
      {"\x1b[<64;40;13M", 128, "wheel up"},
      {"\x1b[<65;40;13M", 129, "wheel down"},
      {"\x1b[<2;40;13M\x1b[<2;40;13m", 132, "right button"},
      {"\x1b[<0;40;13M\x1b[<0;40;13m", 133, "left button"},
      {"\x1b[<0;40;13M\x1b[<32;45;14M\x1b[<0;45;14m", 131, "drag to the right"},
      {"\x1b[<0;45;14M\x1b[<32;45;11M\x1b[<0;45;11m", 128, "drag upwards"},
  };
  for (const auto& [bytes, code, name] : keys) ExpectKeyCode(bytes, code, name);
  // A lone Esc ends the demo once the wait for a sequence is over.
  term_.Send("\x1b");
  ExpectEndedInGoodOrder(0);
}

TEST_F(Demo, AKeySendsOnlyTheCellsThatChanged) {
  ExpectKeyCode("x", 120, "x");
  const std::size_t before = term_.Output().size();
  ExpectKeyCode("y", 121, "y");  // one digit of the screen changes
  EXPECT_LT(term_.Output().size() - before, 100u);
}

TEST_F(Demo, MessageBarIsYellowOnRedWithADoubleBorder) {
  term_.Send("M");
  ASSERT_TRUE(term_.WaitForText("This is the message bar.", 19)) << term_.Dump();
  EXPECT_EQ(term_.Glyph(1, 18), U'╔');
  EXPECT_EQ(term_.Glyph(80, 18), U'╗');
  EXPECT_EQ(term_.Glyph(1, 19), U'║');
  EXPECT_EQ(term_.Glyph(1, 20), U'╚');
  EXPECT_EQ(term_.Glyph(40, 20), U'═');
  const std::string row = term_.RowText(19);
  const int text_column = 1 + (80 - 24) / 2;  // 24 characters centred between columns 1 and 80
  EXPECT_EQ(term_.Glyph(text_column, 19), U'T') << row;
  for (const int column : {1, text_column, 70}) {
    EXPECT_EQ(term_.Foreground(column, 19), 14) << column;
    EXPECT_EQ(term_.Background(column, 19), 4) << column;
  }
  term_.Send(" ");  // taken by the bar; the next key is the demo's again
  term_.Send("x");
  ASSERT_TRUE(term_.WaitForText("Last key: 120 ", kKeyRow)) << term_.Dump();
  EXPECT_EQ(term_.RowText(19).find("message bar"), std::string::npos) << "the bar is closed";
  EXPECT_EQ(term_.Background(1, 19), 0);
}

TEST_F(Demo, QuitEndsWithCodeZeroAndTheTerminalBack) {
  EXPECT_TRUE(term_.AltScreen());
  EXPECT_NE(term_.MouseMode(), 0);
  term_.Send("q");
  ExpectEndedInGoodOrder(0);
}

TEST_F(Demo, RunTimeErrorIsReportedThenEndsWithCodeOne) {
  term_.Send("E");
  ASSERT_TRUE(term_.WaitForText("Abnormal exit: - Error: 2 - File not found", 19)) << term_.Dump();
  EXPECT_EQ(term_.Foreground(40, 19), 14);
  EXPECT_EQ(term_.Background(40, 19), 4);
  term_.Send(" ");
  ExpectEndedInGoodOrder(1);
}

TEST_F(Demo, CtrlCIsCtrlBreak) {
  term_.Send("\x03");
  ASSERT_TRUE(term_.WaitForText("Abnormal exit: - BREAK Key pressed.", 19)) << term_.Dump();
  term_.Send(" ");
  ExpectEndedInGoodOrder(1);
}

// The terminal closed, an end request, an interrupt from elsewhere: each ends like leaving.
TEST(DemoSignals, EndRequestsEndInGoodOrder) {
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    PtyTerminal term(EBOOK_BINARY, {"--demo"});
    ASSERT_TRUE(term.WaitForText("Last key:", kKeyRow)) << term.Dump();
    term.Signal(signal_number);
    ASSERT_TRUE(term.WaitForExit()) << signal_number << "\n" << term.Dump();
    EXPECT_EQ(term.ExitCode(), 0) << signal_number;
    EXPECT_EQ(term.RestoreProblems(), "") << signal_number;
  }
}

// A crash ends the program at once, but the terminal is given back before it goes.
TEST(DemoSignals, CrashGivesTheTerminalBack) {
  for (const int signal_number : {SIGSEGV, SIGABRT}) {
    PtyTerminal term(EBOOK_BINARY, {"--demo"});
    ASSERT_TRUE(term.WaitForText("Last key:", kKeyRow)) << term.Dump();
    term.Signal(signal_number);
    ASSERT_TRUE(term.WaitForExit()) << signal_number << "\n" << term.Dump();
    EXPECT_NE(term.ExitCode(), 0) << signal_number;
    EXPECT_EQ(term.RestoreProblems(), "") << signal_number;
  }
}

TEST(DemoSignals, ClosedTerminalEndsTheProgram) {
  PtyTerminal term(EBOOK_BINARY, {"--demo"});
  ASSERT_TRUE(term.WaitForText("Last key:", kKeyRow)) << term.Dump();
  term.HangUp();
  ASSERT_TRUE(term.WaitForExit());
  EXPECT_EQ(term.ExitCode(), 0);
}

TEST(DemoSize, SmallTerminalShowsANoticeUntilEnlarged) {
  PtyOptions options;
  options.columns = 60;
  options.rows = 20;
  PtyTerminal term(EBOOK_BINARY, {"--demo"}, options);
  ASSERT_TRUE(term.WaitForText("This book needs a terminal of at least 80 x 25;")) << term.Dump();
  EXPECT_TRUE(term.WaitForText("60 x 20. Please enlarge it, or press Ctrl-C to end."))
      << term.Dump();
  term.Resize(80, 25);
  ASSERT_TRUE(term.WaitForText("Last key:", kKeyRow)) << term.Dump();
  EXPECT_EQ(term.Glyph(2, 10), U'┌');
  term.Resize(70, 25);
  EXPECT_TRUE(term.WaitForText("this one is 70 x 25.")) << term.Dump();
  // Keys typed while the notice hides the screen would act unseen: they are dropped.
  term.Send("xq");
  term.Settle();
  term.Resize(80, 25);
  ASSERT_TRUE(term.WaitForText("Last key:", kKeyRow)) << term.Dump();
  EXPECT_EQ(term.ExitCode(), -1);
  EXPECT_EQ(term.RowText(kKeyRow).find("120"), std::string::npos) << term.Dump();
  term.Send("q");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitCode(), 0);
  EXPECT_EQ(term.RestoreProblems(), "");
}

}  // namespace
