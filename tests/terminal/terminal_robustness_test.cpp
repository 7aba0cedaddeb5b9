// The terminal in every hand-over and every way out: stopped with Ctrl-Z or SIGTSTP and
// continued, continued after a stop from elsewhere, ended by any signal whose default ends a
// program; keys over a slow link, a terminal too small or shrunk to one cell, and terminal types
// the reader cannot draw on.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <fstream>
#include <string>

#include "terminal/pty_terminal.h"

namespace {

using terminal_test::PtyOptions;
using terminal_test::PtyTerminal;

constexpr int kKeyRow = 24;

// An interactive shell with job control in the terminal; the reader runs as its job.
class ShellJob : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shell_.WaitForText("$ ")) << shell_.Dump();
    shell_.Send(std::string(EBOOK_BINARY) + " --demo\r");
    ASSERT_TRUE(shell_.WaitForText("Last key:", kKeyRow)) << shell_.Dump();
    EXPECT_NE(shell_.MouseMode(), 0);
  }
  // The reader's process id: the shell's one child.
  pid_t Job() const {
    const std::string children = "/proc/" + std::to_string(shell_.Pid()) + "/task/" +
                                 std::to_string(shell_.Pid()) + "/children";
    pid_t pid = -1;
    std::ifstream(children) >> pid;
    return pid;
  }
  void ExpectStoppedAndContinued() {
    ASSERT_TRUE(shell_.WaitForText("Stopped")) << shell_.Dump();
    EXPECT_EQ(shell_.RestoreProblems(), "");
    shell_.Send("fg\r");
    // Drawn again from the text memory, and keys read again.
    ASSERT_TRUE(shell_.WaitForText("Last key:", kKeyRow)) << shell_.Dump();
    EXPECT_EQ(shell_.Glyph(2, 10), U'┌') << shell_.Dump();
    EXPECT_NE(shell_.MouseMode(), 0);
    shell_.Send("x");
    EXPECT_TRUE(shell_.WaitForText("Last key: 120 ", kKeyRow)) << shell_.Dump();
    shell_.Send("q");
    ASSERT_TRUE(shell_.WaitForText("$ ")) << shell_.Dump();
    EXPECT_EQ(shell_.RestoreProblems(), "");
  }

  static terminal_test::PtyOptions WithPrompt() {
    terminal_test::PtyOptions options;
    options.environment = {{"PS1", "$ "}};
    return options;
  }

  PtyTerminal shell_{"/bin/bash", {"--norc", "--noprofile", "--noediting", "-i"}, WithPrompt()};
};

TEST_F(ShellJob, CtrlZStopsTheReaderAndFgResumesIt) {
  shell_.Send("\x1a");
  ExpectStoppedAndContinued();
}

TEST_F(ShellJob, SigtstpFromElsewhereStopsItTheSameWay) {
  ASSERT_GT(Job(), 0);
  ::kill(Job(), SIGTSTP);
  ExpectStoppedAndContinued();
}

// Stopped by SIGSTOP, which it cannot see, while the shell set line mode again: continued, the
// reader takes its modes back, so a key counts without Enter.
TEST(StopFromElsewhere, ContinuedTheReaderTakesTheTerminalBack) {
  PtyTerminal term(EBOOK_BINARY, {"--demo"});
  ASSERT_TRUE(term.WaitForText("Last key:", kKeyRow)) << term.Dump();
  term.Signal(SIGSTOP);
  term.Settle();
  term.SetLineMode();
  term.Signal(SIGCONT);
  term.Settle();
  term.Send("x");
  EXPECT_TRUE(term.WaitForText("Last key: 120 ", kKeyRow)) << term.Dump();
  term.Send("q");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.RestoreProblems(), "");
}

// Signals from outside that mean "end" end it as SIGTERM does (exit 0, the place kept); those
// that ask for a core dump take their course; a broken pipe or file size limit is no end at all.
TEST(EverySignal, EndsWithTheTerminalGivenBack) {
  const struct {
    int signal_number;
    bool orderly;
  } kCases[] = {{SIGUSR1, true},  {SIGUSR2, true},  {SIGALRM, true},  {SIGVTALRM, true},
                {SIGPROF, true},  {SIGXCPU, true},  {SIGIO, true},    {SIGPWR, true},
                {SIGRTMIN, true}, {SIGRTMAX, true}, {SIGQUIT, false}, {SIGTRAP, false},
                {SIGSYS, false},  {SIGBUS, false},  {SIGFPE, false},  {SIGILL, false}};
  for (const auto& [signal_number, orderly] : kCases) {
    PtyTerminal term(EBOOK_BINARY, {"--demo"});
    ASSERT_TRUE(term.WaitForText("Last key:", kKeyRow)) << term.Dump();
    term.Signal(signal_number);
    ASSERT_TRUE(term.WaitForExit()) << signal_number << "\n" << term.Dump();
    if (orderly) {
      EXPECT_EQ(term.ExitCode(), 0) << signal_number;
    } else {
      EXPECT_NE(term.ExitCode(), 0) << signal_number;  // the sanitizers report some themselves
    }
    EXPECT_EQ(term.RestoreProblems(), "") << signal_number;
  }
}

TEST(EverySignal, BrokenPipeAndFileSizeLimitDoNotEndIt) {
  PtyTerminal term(EBOOK_BINARY, {"--demo"});
  ASSERT_TRUE(term.WaitForText("Last key:", kKeyRow)) << term.Dump();
  term.Signal(SIGPIPE);
  term.Signal(SIGXFSZ);
  term.Send("x");
  EXPECT_TRUE(term.WaitForText("Last key: 120 ", kKeyRow)) << term.Dump();
  term.Send("q");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitCode(), 0);
}

// An arrow key whose bytes come 100 ms apart (a slow link) is still the arrow; a lone Esc
// counts only after the wait, which EBOOK_ESCDELAY_MS can shorten.
TEST(EscWait, AKeySplitOverASlowLinkIsStillThatKey) {
  PtyTerminal term(EBOOK_BINARY, {"--demo"});
  ASSERT_TRUE(term.WaitForText("Last key:", kKeyRow)) << term.Dump();
  term.Send("\x1b");
  term.Settle(100);
  term.Send("[");
  term.Settle(100);
  term.Send("A");
  EXPECT_TRUE(term.WaitForText("Last key: 200 ", kKeyRow)) << term.Dump();
  term.Send("\x1b");  // Esc ends the demo once the wait is over
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitCode(), 0);
}

TEST(EscWait, TheSettingShortensIt) {
  PtyOptions options;
  options.environment = {{"EBOOK_ESCDELAY_MS", "20"}};
  PtyTerminal term(EBOOK_BINARY, {"--demo"}, options);
  ASSERT_TRUE(term.WaitForText("Last key:", kKeyRow)) << term.Dump();
  term.Send("\x1b");
  term.Settle(150);
  term.Send("[A");  // too late: the Esc has ended the demo, and these bytes go to nobody
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitCode(), 0);
}

// Behind the size notice Ctrl-C is the way out: the program ends at once with the break's code,
// and its report is printed on the normal screen.
TEST(SmallTerminal, CtrlCEndsAtOnceAndTheReportIsPrintedAfter) {
  PtyOptions options;
  options.columns = 60;
  options.rows = 20;
  PtyTerminal term(EBOOK_BINARY, {"--demo"}, options);
  ASSERT_TRUE(term.WaitForText("or press Ctrl-C to end.")) << term.Dump();
  term.Send("\x03");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitCode(), 1);
  EXPECT_EQ(term.RestoreProblems(), "");
  EXPECT_TRUE(term.WaitForText("Abnormal exit: - BREAK Key pressed.")) << term.Dump();
}

// Shrunk to one cell and back: the notice fits what it can, and the screen comes back whole.
TEST(SmallTerminal, ResizedToOneCellAndBack) {
  PtyTerminal term(EBOOK_BINARY, {"--demo"});
  ASSERT_TRUE(term.WaitForText("Last key:", kKeyRow)) << term.Dump();
  term.Resize(1, 1);
  term.Settle();
  term.Resize(80, 25);
  ASSERT_TRUE(term.WaitForText("Last key:", kKeyRow)) << term.Dump();
  EXPECT_EQ(term.Glyph(2, 10), U'┌');
  term.Send("x");
  EXPECT_TRUE(term.WaitForText("Last key: 120 ", kKeyRow)) << term.Dump();
  term.Send("q");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitCode(), 0);
}

// Terminals the reader cannot draw on are refused before the screen is touched, with one message.
TEST(TerminalType, OnesThatCannotPlaceTheCursorAreRefused) {
  for (const char* type : {"dumb", "no-such-terminal", ""}) {
    PtyOptions options;
    options.environment = {{"TERM", type}};
    PtyTerminal term(EBOOK_BINARY, {"--demo"}, options);
    ASSERT_TRUE(term.WaitForExit()) << type << "\n" << term.Dump();
    EXPECT_EQ(term.ExitCode(), 2) << type;
    EXPECT_NE(term.Output().find("set TERM to the type of your terminal"), std::string::npos)
        << type << "\n"
        << term.Output();
    EXPECT_EQ(term.RestoreProblems(), "") << type;
  }
}

}  // namespace
