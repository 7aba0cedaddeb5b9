// Session tests of the program frame: the exit chain, Halt, run-time errors and Ctrl-Break.
#include "app/run_program.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/run_time.h"
#include "support/sim_session.h"

namespace {

using sim_test::SimSession;

TEST(RunProgram, AnOrderlyEndRunsTheExitChainAndRestoresTheStartMode) {
  SimSession session;
  std::string ran;
  session.RunBody([&](app::Program& program) {
    // The procedure runs after the body has returned, so what it captures by reference must belong
    // to the test and not to the body.
    program.run_time.AddExitProcedure([&] { ran += "exit;"; });
    ran += "body;";
  });
  EXPECT_EQ(session.exitCode, 0);
  EXPECT_EQ(ran, "body;exit;");
  EXPECT_EQ(session.machine.simConsole().startModeRestores(), 1);
  EXPECT_EQ(sim_test::FindRow(session.machine, "Abnormal"), 0);
}

TEST(RunProgram, HaltEndsTheBody) {
  SimSession session;
  bool after = false;
  session.RunBody([&](app::Program& program) {
    // Halt does not come back to its caller; the flag after it would show if it did.
    program.run_time.Halt(0);
    after = true;
  });
  EXPECT_EQ(session.exitCode, 0);
  EXPECT_FALSE(after);
}

TEST(RunProgram, ARunTimeErrorIsReportedAndEndsWithCode1) {
  SimSession session;
  session.machine.PushKey(' ');  // dismisses the report
  session.RunBody([](app::Program& program) {
    // No such file was added to the machine, so the open fails as a run-time error.
    program.run_time.OpenFile("C:\\MISSING.DAT", platform::OpenMode::Read);
  });
  EXPECT_EQ(session.exitCode, 1) << session.exhaustedReason;
  EXPECT_GE(session.machine.simConsole().startModeRestores(), 1);
}

TEST(RunProgram, CtrlBreakWhileWaitingForAKeyIsReported) {
  SimSession session;
  // The script is played in this order: the break meets the wait in ReadKeyCode, and the space is
  // left for the report.
  session.machine.PushBreak();
  session.machine.PushWait(10);
  session.machine.PushKey(' ');  // dismisses the report
  session.RunBody([](app::Program& program) { program.toolkit.ReadKeyCode(); });
  EXPECT_EQ(session.exitCode, 1) << session.exhaustedReason;
}

TEST(RunProgram, AnErrorNoProcedureExplainedGetsTheRunTimeLine) {
  SimSession session;
  session.RunBody([](app::Program& program) {
    // Newest first: this runs before the error report and ends the chain with its own error.
    program.run_time.AddExitProcedure([&program] { program.run_time.RunError(204); });
  });
  // The body ended in order, so 204 can only come from the exit procedure. No key is scripted, so
  // having an exit code also shows that this line does not wait for one.
  EXPECT_EQ(session.exitCode, 204);
  EXPECT_NE(sim_test::FindRow(session.machine, "Runtime error 204."), 0) << session.machine.Dump();
}

TEST(RunProgram, AnUnexpectedFailureStillGivesTheConsoleBack) {
  SimSession session;
  // An exception that is not the program's own way of ending passes through to the caller, but
  // only after the start mode has been restored.
  EXPECT_THROW(session.RunBody([](app::Program&) { throw std::logic_error("bug"); }),
               std::logic_error);
  EXPECT_EQ(session.machine.simConsole().startModeRestores(), 1);
}

TEST(RunProgram, ScriptExhaustionIsReportedToTheTest) {
  SimSession session;
  // Other tests rely on this: an empty result means the program was still waiting for input when
  // the script ran out.
  EXPECT_EQ(session.RunBody([](app::Program& program) { program.toolkit.ReadKeyCode(); }),
            std::nullopt);
  EXPECT_NE(session.exhaustedReason.find("script exhausted"), std::string::npos);
}

}  // namespace
