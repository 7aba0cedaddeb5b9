// Find, Find Next and Go to line in a chapter of 100 lines: where the window goes, where the
// match is highlighted, and the prompts on row 25.
#include <gtest/gtest.h>

#include <functional>

#include "support/screen_assert.h"
#include "tests/session/viewer_session.h"
#include "viewer/status_line.h"

namespace {

using platform::sim::SimMachine;
using namespace viewer_test;

// Numbered lines with a few to search for.
maker::BookSource SearchBook() {
  std::vector<std::string> lines = NumberedLines(100);
  lines[29] = "``x grape";        // line 30: two backquotes before the word
  lines[49] = "caf\x82 au lait";  // line 50: e acute, code page 437
  lines[89] = "Line 90 has an Apple here";
  lines[94] = "Line 95 has APPLE too";
  lines[96] = "Line 97 has ban|ana|";  // a mark inside the word
  return OneChapterBook(lines);
}

struct FindCase {
  const char* name;
  std::function<void(SimMachine&)> keys;
  int top;
  int match_row;  // 0: no highlight anywhere
  int match_column;
  std::string match_text;
};

void ExpectNoHighlight(SimMachine& machine) {
  for (int row = 1; row <= 24; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_NE(machine.Text().At(column, row).attribute, kMatchAttr) << column << "," << row;
}

TEST(Find, MovesTheWindowAndHighlightsTheMatch) {
  const FindCase cases[] = {
      {"any case finds Apple on line 90", [](SimMachine& m) { Find(m, "apple"); }, 77, 14, 16,
       "Apple"},
      {"N goes on to APPLE on line 95",
       [](SimMachine& m) {
         Find(m, "apple");
         m.PushKey('N');
       },
       77, 19, 13, "APPLE"},
      {"no further match leaves the window without a highlight",
       [](SimMachine& m) {
         Find(m, "APPLE");
         m.PushKey('n');
         m.PushKey('n');
       },
       77, 0, 0, ""},
      {"F after the last match starts again at line 1",
       [](SimMachine& m) {
         Find(m, "apple");
         m.PushKey('n');
         m.PushKey('n');
         Find(m, "apple");
       },
       77, 14, 16, "Apple"},
      {"backquotes take no column", [](SimMachine& m) { Find(m, "X GRAPE"); }, 30, 1, 1, "x grape"},
      {"code page 437 letters match themselves", [](SimMachine& m) { Find(m, "CAF\x82"); }, 50, 1,
       1, "caf\x82"},
      {"and not their capitals", [](SimMachine& m) { Find(m, "caf\x90"); }, 1, 0, 0, ""},
      {"a mark splits a word", [](SimMachine& m) { Find(m, "banana"); }, 1, 0, 0, ""},
      {"N after scrolling searches after the new top line",
       [](SimMachine& m) {
         Find(m, "Line 2");            // line 2
         m.PushExtended(scan::kPgDn);  // top 26
         m.PushKey('N');               // the next "Line 2" after line 26 is line 27
       },
       27, 1, 1, "Line 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimMachine machine;
    InstallBook(machine, SearchBook());
    c.keys(machine);
    ASSERT_FALSE(RunReader(machine));
    EXPECT_EQ(ShownCounter(machine), std::to_string(c.top) + "/100") << machine.Dump();
    if (c.match_row == 0) {
      ExpectNoHighlight(machine);
      continue;
    }
    // The match in the match colours, and the cell after it not.
    EXPECT_TRUE(sim_test::ScreenShows(machine.Text(),
                                      {.column = c.match_column,
                                       .row = c.match_row,
                                       .text = {c.match_text},
                                       .colours = {std::string(c.match_text.size(), 'm') + "t"},
                                       .legend = {{'m', kMatchAttr}, {'t', kTextAttr}}}));
  }
}

TEST(Find, PromptsOnRowTwentyFiveInTheStatusColours) {
  SimMachine machine;
  InstallBook(machine, SearchBook());
  machine.PushKey('f');
  machine.Type("app");
  ASSERT_FALSE(RunReader(machine));
  const std::string row = machine.RowText(25);
  EXPECT_EQ(row.substr(0, 40), Padded("Find : app").substr(0, 40));
  EXPECT_EQ(machine.Text().At(1, 25).attribute, kStatusAttr);
  EXPECT_EQ(machine.Text().At(40, 25).attribute, kStatusAttr);
  EXPECT_EQ(machine.Text().At(9, 25).attribute, kStatusAttr);  // the echo
  EXPECT_EQ(row.substr(40), viewer::StatusTextWithPrinting().substr(40));
}

TEST(Find, AnEmptyReplyFindsNothingAndTheNextNAsksAgain) {
  SimMachine machine;
  InstallBook(machine, SearchBook());
  Find(machine, "apple");
  Find(machine, "");
  machine.PushKey('N');
  ASSERT_FALSE(RunReader(machine));
  EXPECT_EQ(machine.RowText(25).substr(0, 7), "Find : ") << machine.Dump();
}

TEST(GoToLine, PlacesTheRepliedLine) {
  const struct {
    std::string reply;
    int top;
  } cases[] = {
      {"40", 40}, {"0", 1},  {"-5", 1},           {"1", 1}, {"500", 77}, {"$10", 16},
      {"4x", 25}, {"x", 25}, {"99999999999", 25}, {"", 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    SimMachine machine;
    InstallBook(machine, SearchBook());
    machine.PushExtended(scan::kPgDn);  // from line 25, so "nothing moves" shows
    GoToLine(machine, c.reply);
    ASSERT_FALSE(RunReader(machine));
    EXPECT_EQ(ShownCounter(machine), std::to_string(c.top) + "/100");
    EXPECT_EQ(ShownTop(machine), c.top) << machine.Dump();
  }
}

TEST(GoToLine, PromptsInATwelveColumnBox) {
  SimMachine machine;
  InstallBook(machine, SearchBook());
  machine.PushKey('g');
  machine.Type("12");
  ASSERT_FALSE(RunReader(machine));
  EXPECT_EQ(machine.RowText(25).substr(0, 12), "Line # 12   ");
  EXPECT_EQ(machine.Text().At(12, 25).attribute, kStatusAttr);
  // Beyond the box the status line shows through.
  EXPECT_EQ(machine.RowText(25).substr(12, 5), " \x18 \x19 ") << machine.Dump();
}

// After going to a negative line, Find Next starts at the first line there is.
TEST(GoToLine, FindNextAfterANegativeLineStartsAtLineOne) {
  SimMachine machine;
  InstallBook(machine, SearchBook());
  Find(machine, "Line 1");
  GoToLine(machine, "-5");
  machine.PushKey('N');
  ASSERT_FALSE(RunReader(machine));
  EXPECT_EQ(ShownCounter(machine), "1/100");
  EXPECT_EQ(machine.Text().At(1, 1).attribute, kMatchAttr) << machine.Dump();
}

// Find Next right after going to the largest line number finds nothing further; it must not
// start over at the first line.
TEST(GoToLine, FindNextAfterTheLargestLineFindsNothing) {
  SimMachine machine;
  InstallBook(machine, SearchBook());
  Find(machine, "Line 1");
  GoToLine(machine, "32767");
  machine.PushKey('N');
  ASSERT_FALSE(RunReader(machine));
  EXPECT_EQ(ShownCounter(machine), "77/100") << machine.Dump();
  ExpectNoHighlight(machine);
}

}  // namespace
