// The print keys of the page viewer on the sim machine: P prints the lines the window shows,
// Alt-P the chapter, Alt-D writes it to a file; none of them does anything in a chapter that does
// not allow printing, and the page stays as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "session/viewer_session.h"

namespace {

using namespace viewer_test;

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string PrintedLines(int first, int last) {
  std::string out;
  for (int i = first; i <= last; ++i) out += "Line " + std::to_string(i) + "\r\n";
  return out;
}

maker::BookSource Book(int lines, bool print_enabled) {
  maker::BookSource book;
  book.AddChapter("Only", NumberedLines(lines)).printEnabled = print_enabled;
  return book;
}

TEST(ViewerPrint, PrintsWhatTheWindowShowsAndTheWholeChapter) {
  struct Case {
    const char* name;
    int lines;
    std::function<void(platform::sim::SimMachine&)> keys;
    std::vector<std::string> jobs;
  };
  const Case cases[] = {
      {"P on the first page",
       100,
       [](auto& sim) { sim.PushKey('p'); },
       {PrintedLines(1, 24) + "\f\r\n"}},
      {"P after PgDn",
       100,
       [](auto& sim) {
         sim.PushExtended(scan::kPgDn);
         sim.PushKey('P');
       },
       {PrintedLines(25, 48) + "\f\r\n"}},
      {"P on the last page",
       100,
       [](auto& sim) {
         sim.PushExtended(scan::kEnd);
         sim.PushKey('p');
       },
       {PrintedLines(77, 100) + "\f\r\n"}},
      {"P in a window shorter than the screen",
       10,
       [](auto& sim) { sim.PushKey('p'); },
       {PrintedLines(1, 10) + "\f\r\n"}},
      {"P in an empty chapter", 0, [](auto& sim) { sim.PushKey('p'); }, {"\f\r\n"}},
      {"Alt-P, then P",
       30,
       [](auto& sim) {
         sim.PushExtended(scan::kAltP);
         sim.PushKey('p');
       },
       {PrintedLines(1, 30) + "\f\r\n", PrintedLines(1, 24) + "\f\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::sim::SimMachine sim;
    InstallBook(sim, Book(c.lines, true));
    c.keys(sim);
    sim.PushKey('q');
    EXPECT_EQ(RunReader(sim), 0);
    const auto& printer = sim.simPrinter();
    EXPECT_EQ(printer.openCount(), 1);  // the channel opened once, at start
    std::vector<std::string> jobs;
    for (const auto& job : printer.jobs()) jobs.push_back(Text(job));
    EXPECT_EQ(jobs, c.jobs);
  }
}

TEST(ViewerPrint, AltDWritesTheChapterAndLeavesThePageAsItWas) {
  platform::sim::SimMachine sim;
  InstallBook(sim, Book(30, true));
  sim.PushExtended(scan::kAltD);
  sim.Type("CHAPTER.TXT");
  PushEnter(sim);
  EXPECT_EQ(RunReader(sim), std::nullopt);  // the script ends with the page waiting for a key
  EXPECT_EQ(Text(sim.FileBytes("C:\\CHAPTER.TXT")), PrintedLines(1, 30));
  EXPECT_EQ(sim.RowText(20), Padded("Line 20"));
  EXPECT_EQ(ShownTop(sim), 1);
}

TEST(ViewerPrint, KeysDoNothingWhereTheChapterDoesNotAllowPrinting) {
  platform::sim::SimMachine sim;
  InstallBook(sim, Book(30, false));
  sim.PushKey('p');
  sim.PushExtended(scan::kAltP);
  sim.PushExtended(scan::kAltD);
  sim.Type("X.TXT");  // read as viewer keys, not as a file name
  PushEnter(sim);
  sim.PushKey('q');
  EXPECT_EQ(RunReader(sim), 0);
  EXPECT_TRUE(sim.simPrinter().jobs().empty());
  EXPECT_EQ(sim.simPrinter().readyChecks(), 0);
  EXPECT_FALSE(sim.FileExists("C:\\X.TXT"));
}

}  // namespace
