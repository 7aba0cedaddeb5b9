// Print Screen and Print All on the sim machine: the bytes of each job, the "Printing.. " bar,
// a printer that is not ready, a chapter that does not allow printing, device failures said in
// the message bar, and a job given up when the reader stops it.
#include "print/printer_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "session/print_session.h"
#include "support/sim_session.h"

namespace {

using print_test::Chapter;
using print_test::Printable;
using print_test::Text;

const std::vector<std::string> kLines = {"see |Apple| now", "a~|b`c", "  `bold` end  ", ""};

using PrintCall = std::function<void(app::Program&, const Chapter&)>;

PrintCall Screen(int first, int last, bool enabled = true) {
  return [=](app::Program& program, const Chapter& chapter) {
    print::PrintScreen(program.session, chapter.text, Printable(enabled), first, last);
  };
}

PrintCall All(bool enabled = true) {
  return [=](app::Program& program, const Chapter& chapter) {
    print::PrintAll(program.session, chapter.text, Printable(enabled));
  };
}

// Runs the print call over the chapter; the exit code, or nothing when the program was left
// waiting for a key.
std::optional<int> RunPrint(sim_test::SimSession& session, const std::vector<std::string>& lines,
                            const PrintCall& call) {
  const Chapter chapter(lines);
  return session.RunBody([&](app::Program& program) { call(program, chapter); });
}

TEST(PrintJob, BytesOfEachJob) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    PrintCall call;
    std::string job;
  };
  const Case cases[] = {
      {"screen of every line", kLines, Screen(1, 4),
       "see Apple now\r\na|b`c\r\n  bold end  \r\n\r\n\f\r\n"},
      {"screen of two lines", kLines, Screen(2, 3), "a|b`c\r\n  bold end  \r\n\f\r\n"},
      {"screen of an empty chapter", {}, Screen(1, 0), "\f\r\n"},
      {"all of a chapter", kLines, All(), "see Apple now\r\na|b`c\r\n  bold end  \r\n\r\n\f\r\n"},
      {"all of an empty chapter", {}, All(), "\f\r\n"},
      {"code page 437 as stored",
       {"\xC9\xCD\xBB caf\x82\t|x|"},
       All(),
       "\xC9\xCD\xBB caf\x82\tx\r\n\f\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim_test::SimSession session;
    EXPECT_EQ(RunPrint(session, c.lines, c.call), 0);
    const auto& printer = session.machine.simPrinter();
    ASSERT_EQ(printer.jobs().size(), 1u);
    EXPECT_EQ(Text(printer.jobs()[0]), c.job);
    EXPECT_TRUE(printer.openJob().empty());
  }
}

TEST(PrintJob, EachPrintIsAJobOfItsOwn) {
  sim_test::SimSession session;
  const Chapter chapter({"one", "two"});
  session.RunBody([&](app::Program& program) {
    print::PrintScreen(program.session, chapter.text, Printable(), 2, 2);
    print::PrintAll(program.session, chapter.text, Printable());
  });
  const auto& jobs = session.machine.simPrinter().jobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(Text(jobs[0]), "two\r\n\f\r\n");
  EXPECT_EQ(Text(jobs[1]), "one\r\ntwo\r\n\f\r\n");
}

TEST(PrintAll, ShowsTheBarWhileSendingAndPutsThePageBack) {
  sim_test::SimSession session;
  auto& sim = session.machine;
  std::vector<std::string> rows_while_printing;
  std::vector<std::uint8_t> attributes_while_printing;
  sim.simPrinter().OnWrite([&] {
    rows_while_printing.push_back(sim.RowText(20));
    attributes_while_printing.push_back(sim.Text().At(1, 20).attribute);
    attributes_while_printing.push_back(sim.Text().At(26, 20).attribute);
  });
  platform::TextMemory before;
  platform::TextMemory after;
  const Chapter chapter({"one", "two"});
  session.RunBody([&](app::Program& program) {
    program.toolkit.WriteAt(1, 20, {7, 1}, std::string(80, '.'));
    before = program.toolkit.text();
    print::PrintAll(program.session, chapter.text, Printable());
    after = program.toolkit.text();
  });
  ASSERT_EQ(rows_while_printing.size(), 3u);  // two lines, then the form feed
  const std::string bar = std::string(7, ' ') + "Printing.. " + std::string(7, ' ');
  EXPECT_EQ(rows_while_printing[0], bar + std::string(55, '.'));
  EXPECT_EQ(rows_while_printing[1], rows_while_printing[0]);
  EXPECT_EQ(rows_while_printing[2], rows_while_printing[0]);  // until the job is handed over
  EXPECT_EQ(attributes_while_printing[0], 14 + 16 * 4);
  EXPECT_EQ(attributes_while_printing[1], 7 + 16 * 1);
  EXPECT_EQ(after, before);
}

TEST(PrintJob, PrinterNotReadySendsNothing) {
  for (const auto& [name, call] : {std::pair{"screen", Screen(1, 4)}, std::pair{"all", All()}}) {
    SCOPED_TRACE(name);
    sim_test::SimSession waiting;
    waiting.machine.simPrinter().SetReady(false);
    EXPECT_EQ(RunPrint(waiting, kLines, call), std::nullopt);
    EXPECT_NE(waiting.machine.RowText(19).find("Printer not ready"), std::string::npos)
        << waiting.machine.Dump();
    EXPECT_EQ(sim_test::FindRow(waiting.machine, "Printing"), 0);

    sim_test::SimSession answered;
    auto& printer = answered.machine.simPrinter();
    printer.SetReady(false);
    answered.machine.PushKey(' ');
    EXPECT_EQ(RunPrint(answered, kLines, call), 0);
    EXPECT_TRUE(printer.jobs().empty());
    EXPECT_TRUE(printer.openJob().empty());
    EXPECT_EQ(printer.readyChecks(), 1);
  }
}

TEST(PrintJob, ChapterWithoutPrintingDoesNothing) {
  for (const auto& [name, call] :
       {std::pair{"screen", Screen(1, 4, false)}, std::pair{"all", All(false)}}) {
    SCOPED_TRACE(name);
    sim_test::SimSession session;
    session.machine.simPrinter().SetReady(false);
    EXPECT_EQ(RunPrint(session, kLines, call), 0);  // no message waits for a key
    EXPECT_EQ(session.machine.simPrinter().readyChecks(), 0);
    EXPECT_TRUE(session.machine.simPrinter().jobs().empty());
  }
}

// A device error while sending gives the job up with its error in the message bar, and the
// reader goes on: a printer failing costs the job, never the session.
TEST(PrintJob, DeviceFailureGivesTheJobUpAndTheReaderGoesOn) {
  struct Case {
    const char* name;
    PrintCall call;
    std::function<void(platform::sim::SimPrinter&)> fault;
    std::string sent;  // the bytes the printer took
    bool job_ended;    // the failure came at the job's end, after every byte was taken
    const char* message;
  };
  const Case cases[] = {
      {"screen, midway", Screen(1, 4), [](auto& p) { p.FailAfter(20); }, "see Apple now\r\na|b`c",
       false, "Error: 160 - Device write fault"},
      {"all, at the form feed", All(), [](auto& p) { p.FailAfter(38); },
       "see Apple now\r\na|b`c\r\n  bold end  \r\n\r\n", false, "Error: 160 - Device write fault"},
      {"all, the job refused at its end", All(), [](auto& p) { p.FailEndJob(); },
       "see Apple now\r\na|b`c\r\n  bold end  \r\n\r\n\f\r\n", true,
       "Error: 160 - Device write fault"},
      {"screen, another device code", Screen(1, 1), [](auto& p) { p.FailAfter(0, 162); }, "", false,
       "Error: 162 - Hardware failure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim_test::SimSession waiting;
    c.fault(waiting.machine.simPrinter());
    EXPECT_EQ(RunPrint(waiting, kLines, c.call), std::nullopt);
    const std::string bar = waiting.machine.RowText(19);
    EXPECT_NE(bar.find(c.message), std::string::npos) << waiting.machine.Dump();
    EXPECT_EQ(bar.find("Abnormal"), std::string::npos);
    EXPECT_EQ(sim_test::FindRow(waiting.machine, "Printing"), 0);
    const auto& printer = waiting.machine.simPrinter();
    EXPECT_EQ(Text(c.job_ended ? printer.jobs().at(0) : printer.cancelledJobs().at(0)), c.sent);

    sim_test::SimSession answered;
    c.fault(answered.machine.simPrinter());
    answered.machine.PushKey(' ');
    EXPECT_EQ(RunPrint(answered, kLines, c.call), 0);
  }
}

// Ctrl-Break while the printer is waited for gives the job up and ends through the break
// report; an end request gives it up and says nothing, the reader then ends as told.
TEST(PrintJob, StopWhileSendingGivesTheJobUp) {
  for (const bool by_break : {true, false}) {
    SCOPED_TRACE(by_break ? "Ctrl-Break" : "end request");
    sim_test::SimSession session;
    auto& sim = session.machine;
    sim.simPrinter().OnWrite([&, written = 0]() mutable {
      if (++written != 2) return;
      if (by_break) {
        sim.simConsole().BreakNow();
      } else {
        sim.PushTerminate();
      }
    });
    const std::optional<int> code = RunPrint(session, kLines, All());
    const auto& printer = sim.simPrinter();
    EXPECT_TRUE(printer.jobs().empty());
    ASSERT_EQ(printer.cancelledJobs().size(), 1u);
    EXPECT_EQ(Text(printer.cancelledJobs()[0]), "see Apple now\r\n");
    if (by_break) {
      EXPECT_EQ(code, std::nullopt);
      EXPECT_NE(sim.RowText(19).find("Abnormal exit: - BREAK Key pressed."), std::string::npos)
          << sim.Dump();
    } else {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(sim_test::FindRow(sim, "Error"), 0);
    }
  }
}

}  // namespace
