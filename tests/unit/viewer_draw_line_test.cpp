// The marks of the book's text (hyperword bars, the literal tilde-bar, emphasis backquotes) laid
// out as a table of lines, and the drawing of laid-out lines on the sim screen: their rows, the
// hyperwords recorded and the find match over them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/program.h"
#include "book/chapter_text.h"
#include "book/line_layout.h"
#include "book/open_book.h"
#include "maker/text_encoder.h"
#include "platform/run_time.h"
#include "platform/sim/sim_machine.h"
#include "support/screen_assert.h"
#include "support/sim_session.h"
#include "viewer/page_viewer.h"

namespace {

constexpr std::uint8_t kText = 15 + 16 * 1;
constexpr std::uint8_t kEmphasis = 14 + 16 * 1;
constexpr std::uint8_t kHyper = 0 + 16 * 3;
constexpr std::uint8_t kMatch = 14 + 16 * 4;
const std::map<char, std::uint8_t> kLegend = {{'t', kText}, {'m', kMatch}};

// A program context with `lines` as the open chapter in white on blue, emphasis yellow and
// hyperwords black on cyan.
struct OpenChapter {
  explicit OpenChapter(const std::vector<std::string>& lines)
      : run_time(machine, 512 * 1024), program(machine, run_time, {"C:\\BOOK.EXE"}) {
    auto& settings = program.book.settings;
    settings.textFg = 15;
    settings.textBg = 1;
    settings.emphasisFg = 14;
    settings.hyperFg = 0;
    settings.hyperBg = 3;
    book::TakeLineArray(program.session, program.book);
    const maker::EncodedText encoded = maker::EncodeText(lines);
    book::ExpandText(program.book.text, encoded.bytes, encoded.codeTable);
  }
  ~OpenChapter() { book::ReleaseLineArray(program.session, program.book); }

  void Draw(int first, int last) {
    for (int line = first; line <= last; ++line)
      viewer::DrawLine(program.session, program.book, state, line);
  }

  platform::sim::SimMachine machine;
  platform::RunTime run_time;
  app::Program program;
  viewer::ViewerState state;
};

using sim_test::Padded;

// A stored line and how it shows: the row's text, its colours column by column ('t' text,
// 'e' emphasis, 'h' hyperword; the columns past the string are in the text colours), and the
// hyperword with the column of its leading space (0: none).
struct LayoutCase {
  const char* name;
  std::string line;
  std::string shown;
  std::string colours;
  std::string hyperword;
  int hyperColumn;
  bool literalBar = false;
};

TEST(LayOutLine, MarksBecomeCellsColoursAndAHyperword) {
  const std::string word29(29, 'w');
  const std::string word30(30, 'w');
  const LayoutCase cases[] = {
      {"plain text", "plain text", "plain text", "", "", 0},
      {"a hyperword", "see |Apple| now", "see  Apple  now", "tttthhhhhhh", "Apple", 5},
      {"a single bar is a space", "a|b", "a b", "", "", 0},
      {"bars 30 apart make a hyperword of 29", "|" + word29 + "|x", " " + word29 + " x",
       std::string(31, 'h'), word29, 1},
      {"bars 31 apart are no hyperword", "|" + word30 + "|x", " " + word30 + "|x", "", "", 0},
      {"only the first pair counts", "|one| and |two|", " one  and |two|", "hhhhh", "one", 1},
      {"an empty hyperword", "a||b", "a  b", "thh", "", 2},
      {"a literal bar leaves every other mark", "a~|b `x` |c|", "a|b `x` |c|", "", "", 0, true},
      {"a full literal-bar row widens its last space", "a~|b c" + std::string(74, 'x'),
       "a|b  c" + std::string(74, 'x'), "", "", 0, true},
      {"backquotes shift the hyperword left", "``|Apple|", " Apple ", "hhhhhhh", "Apple", 1},
      {"backquotes emphasise without taking columns", "x`bold`y", "xboldy", "teeeet", "", 0},
      {"an unclosed backquote emphasises to the end of its line", "a`bc", "abc",
       "t" + std::string(78, 'e'), "", 0},
      {"the hyperword shows over emphasis", "`a |b| c`", "a  b  c", "eehhhee", "b", 3},
      {"the 81st character is not shown", std::string(80, 'a') + "z", std::string(80, 'a'), "", "",
       0},
  };
  book::ChapterLook look;
  look.textFg = 15;
  look.textBg = 1;
  look.emphasisFg = 14;
  look.hyperFg = 0;
  look.hyperBg = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const book::LaidOutLine laid = book::LayOutLine(c.line, look);
    EXPECT_EQ(laid.text, Padded(c.shown));
    EXPECT_EQ(laid.hyperword, c.hyperword);
    EXPECT_EQ(laid.hyperColumn, c.hyperColumn);
    EXPECT_EQ(laid.literalBar, c.literalBar);
    std::string colours;
    for (const std::uint8_t attribute : laid.attributes) {
      colours += attribute == kText       ? 't'
                 : attribute == kEmphasis ? 'e'
                 : attribute == kHyper    ? 'h'
                                          : '?';
    }
    EXPECT_EQ(colours, c.colours + std::string(80 - c.colours.size(), 't'));
  }
}

TEST(DrawLine, RecordsOneHyperwordPerLineInLineOrder) {
  OpenChapter chapter({"|first| |not|", "plain", "an |other| one", "|last|"});
  chapter.state.topLine = 1;
  chapter.Draw(1, 4);
  ASSERT_EQ(chapter.state.hyperwordCount, 3);
  EXPECT_EQ(chapter.state.hyperwords[1], "first");
  EXPECT_EQ(chapter.state.hyperwords[2], "other");
  EXPECT_EQ(chapter.state.hyperwords[3], "last");
  EXPECT_EQ(chapter.state.lastHyperword, "last");
}

TEST(DrawLine, DrawsOnTheRowOfItsLineAndRepeatsTheMatch) {
  OpenChapter chapter({"one", "two", "three apple"});
  chapter.state.topLine = 2;
  chapter.state.findLine = 3;
  chapter.state.matchColumn = 7;
  chapter.state.matchText = "apple";
  chapter.Draw(2, 3);
  EXPECT_TRUE(
      sim_test::ScreenShows(chapter.machine.Text(), {.text = {Padded("two"), Padded("three apple")},
                                                     .colours = {"", "ttttttmmmmmt"},
                                                     .legend = kLegend}));
}

TEST(DrawLine, LongLinesAndFarMatchesStayOnTheScreen) {
  // 81 stored characters: the 81st is not shown, and a match there is clipped, not written.
  OpenChapter chapter({std::string(80, 'a') + "z"});
  chapter.state.findLine = 1;
  chapter.state.matchColumn = 78;
  chapter.state.matchText = "aaaz";
  chapter.Draw(1, 1);
  EXPECT_TRUE(
      sim_test::ScreenShows(chapter.machine.Text(), {.text = {std::string(80, 'a')},
                                                     .colours = {std::string(77, 't') + "mmm"},
                                                     .legend = kLegend}));
}

}  // namespace
