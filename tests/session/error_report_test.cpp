// The report of an abnormal end on the sim machine: what the bar says for a break, a run-time
// error and a long error text, the exit code after it, the ends that pass silently, and a report
// kept for after the end when nobody can see the screen.
#include <gtest/gtest.h>

#include <functional>

#include "support/sim_session.h"

namespace {

using Body = std::function<void(app::Program&)>;
using Script = std::function<void(platform::sim::SimMachine&)>;

struct Outcome {
  std::string bar;  // row 19 between the borders, trailing blanks removed
  int exitCode = -1;
  bool cursorVisible = false;
};

std::string Trimmed(std::string row) {
  row = row.substr(1, 78);
  row.erase(row.find_last_not_of(' ') + 1);
  row.erase(0, row.find_first_not_of(' '));
  return row;
}

// The bar is read while the report waits for its key (the script ends there); a second run
// answers that key and gives the exit code.
Outcome RunReported(const Script& script, const Body& body) {
  Outcome outcome;
  {
    sim_test::SimSession waiting;
    script(waiting.machine);
    EXPECT_EQ(waiting.RunBody(body), std::nullopt) << "the report did not wait for a key";
    outcome.bar = Trimmed(waiting.machine.RowText(19));
  }
  sim_test::SimSession answered;
  script(answered.machine);
  answered.machine.PushWait(50);
  answered.machine.PushKey(' ');
  outcome.exitCode = answered.RunBody(body).value_or(-1);
  outcome.cursorVisible = answered.machine.Text().cursor.visible;
  EXPECT_TRUE(answered.machine.simConsole().ScriptEmpty()) << "the report did not read its key";
  return outcome;
}

void NoScript(platform::sim::SimMachine&) {}

TEST(ErrorReport, BreakDuringAKeyWait) {
  const Outcome outcome = RunReported(
      [](platform::sim::SimMachine& sim) {
        sim.PushWait(500);
        sim.PushBreak();
      },
      [](app::Program& program) {
        program.toolkit.ReadKeyCode();
        ADD_FAILURE() << "the break did not end the program";
      });
  EXPECT_EQ(outcome.bar, "Abnormal exit: - BREAK Key pressed.");
  EXPECT_EQ(outcome.exitCode, 1);
}

TEST(ErrorReport, RunTimeErrors) {
  struct Case {
    const char* name;
    Body body;
    std::string bar;
  };
  const Case cases[] = {
      {"missing file",
       [](app::Program& p) { p.run_time.OpenFile("C:\\MISSING.TXT", platform::OpenMode::Read); },
       "Abnormal exit: - Error: 2 - File not found"},
      {"code 207 is cut to 60 characters", [](app::Program& p) { p.run_time.RunError(207); },
       "Abnormal exit: - Error: 207 - Invalid floating point operati"},
      {"a code without a text", [](app::Program& p) { p.run_time.RunError(159); },
       "Abnormal exit: - Error: 159 - Unknown Error Condition"},
      {"an explicit end with a failure code", [](app::Program& p) { p.run_time.Halt(3); },
       "Abnormal exit: - Error: 3 - Path not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunReported(NoScript, c.body);
    EXPECT_EQ(outcome.bar, c.bar);
    EXPECT_LE(outcome.bar.size(), 60u);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.cursorVisible);
  }
}

TEST(ErrorReport, OrderlyAndExplainedEndsAreSilent) {
  struct Case {
    const char* name;
    Body body;
    int exit_code;
  };
  const Case cases[] = {
      {"normal end", [](app::Program&) {}, 0},
      {"explicit end with 0", [](app::Program& p) { p.run_time.Halt(0); }, 0},
      {"an end the reader was told about", [](app::Program& p) { p.run_time.HaltReported(1); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim_test::SimSession session;
    const platform::TextMemory before = session.machine.Text();
    // Nothing is scripted: a report waiting for a key would end the run without an exit code.
    EXPECT_EQ(session.RunBody(c.body), c.exit_code) << session.exhaustedReason;
    EXPECT_EQ(session.machine.RowText(19), before.RowText(19));
  }
}

// Behind a notice that hides the screen nobody could read the bar or answer it: the report is
// kept for the normal screen and the program ends at once.
TEST(ErrorReport, ScreenNobodySeesKeepsTheReportForAfterwards) {
  sim_test::SimSession session;
  session.machine.simConsole().SetScreenHidden(true);
  session.machine.PushBreak();
  const auto exit_code = session.RunBody([](app::Program& program) {
    program.toolkit.ReadKeyCode();
    ADD_FAILURE() << "the break did not end the program";
  });
  EXPECT_EQ(exit_code, 1) << session.exhaustedReason;
  EXPECT_EQ(session.machine.simConsole().keptEndMessage(), "Abnormal exit: - BREAK Key pressed.");
}

}  // namespace
