// Line drawing with the marks of the book's text: hyperword bars, the literal tilde-bar and
// emphasis backquotes, checked cell by cell on the sim screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "book/chapter_text.h"
#include "book/open_book.h"
#include "maker/text_encoder.h"
#include "platform/run_time.h"
#include "platform/sim/sim_machine.h"
#include "support/sim_session.h"
#include "viewer/page_viewer.h"

namespace {

constexpr std::uint8_t kText = 15 + 16 * 1;
constexpr std::uint8_t kEmphasis = 14 + 16 * 1;
constexpr std::uint8_t kHyper = 0 + 16 * 3;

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
    state.currentForeground = settings.textFg;
    book::TakeLineArray(program.session, program.book);
    const maker::EncodedText encoded = maker::EncodeText(lines);
    book::ExpandText(program.book.text, encoded.bytes, encoded.codeTable);
  }
  ~OpenChapter() { book::ReleaseLineArray(program.session, program.book); }

  void Draw(int first, int last) {
    for (int line = first; line <= last; ++line)
      viewer::DrawLine(program.session, program.book, state, line);
  }
  std::string Row(int row) { return machine.RowText(row); }
  std::uint8_t Attr(int column, int row) { return machine.Text().At(column, row).attribute; }

  platform::sim::SimMachine machine;
  platform::RunTime run_time;
  app::Program program;
  viewer::ViewerState state;
};

using sim_test::Padded;

struct MarkCase {
  const char* name;
  std::string line;
  std::string shown;
  std::string hyperword;  // empty: none recorded
  int hyper_column;       // first column in the hyperword colours
};

TEST(DrawLine, BarsTildesAndBackquotes) {
  const std::string word29(29, 'w');
  const std::string word30(30, 'w');
  const MarkCase cases[] = {
      {"a hyperword", "see |Apple| now", "see  Apple  now", "Apple", 5},
      {"a single bar is a space", "a|b", "a b", "", 0},
      {"bars 30 apart make a hyperword of 29", "|" + word29 + "|x", " " + word29 + " x", word29, 1},
      {"bars 31 apart are no hyperword", "|" + word30 + "|x", " " + word30 + "|x", "", 0},
      {"only the first pair counts", "|one| and |two|", " one  and |two|", "one", 1},
      {"an empty hyperword", "a||b", "a  b", "", 2},
      {"a literal bar leaves every other mark", "a~|b `x` |c|", "a|b `x` |c|", "", 0},
      {"a full literal-bar row widens its last space", "a~|b c" + std::string(74, 'x'),
       "a|b  c" + std::string(74, 'x'), "", 0},
      {"backquotes shift the hyperword left", "``|Apple|", " Apple ", "Apple", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenChapter chapter({c.line});
    chapter.Draw(1, 1);
    EXPECT_EQ(chapter.Row(1), Padded(c.shown));
    const bool recorded = c.hyper_column != 0;
    ASSERT_EQ(chapter.state.hyperwordCount, recorded ? 1 : 0);
    if (recorded) {
      EXPECT_EQ(chapter.state.hyperwords[1], c.hyperword);
    }
    const int hyper_width = static_cast<int>(c.hyperword.size()) + 2;
    for (int column = 1; column <= 80; ++column) {
      const bool in_hyperword =
          recorded && column >= c.hyper_column && column < c.hyper_column + hyper_width;
      EXPECT_EQ(chapter.Attr(column, 1), in_hyperword ? kHyper : kText) << "column " << column;
    }
  }
}

TEST(DrawLine, BackquotesEmphasiseWithoutTakingColumns) {
  OpenChapter chapter({"x`bold`y", "a`bc", "de"});
  chapter.Draw(1, 3);
  EXPECT_EQ(chapter.Row(1), Padded("xboldy"));
  const std::uint8_t row1[] = {kText, kEmphasis, kEmphasis, kEmphasis, kEmphasis, kText};
  for (int column = 1; column <= 6; ++column)
    EXPECT_EQ(chapter.Attr(column, 1), row1[column - 1]) << "column " << column;
  // The two columns the backquotes did not take are cleared in the text colours.
  EXPECT_EQ(chapter.Attr(79, 1), kText);
  EXPECT_EQ(chapter.Attr(80, 1), kText);

  // An unclosed backquote emphasises to the end of its own line only.
  EXPECT_EQ(chapter.Row(2), Padded("abc"));
  EXPECT_EQ(chapter.Attr(1, 2), kText);
  EXPECT_EQ(chapter.Attr(2, 2), kEmphasis);
  EXPECT_EQ(chapter.Attr(79, 2), kEmphasis);
  EXPECT_EQ(chapter.Attr(1, 3), kText);
  EXPECT_FALSE(chapter.state.emphasisOn);
  EXPECT_EQ(chapter.state.currentForeground, 15);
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
  EXPECT_EQ(chapter.Row(1), Padded("two"));
  EXPECT_EQ(chapter.Row(2), Padded("three apple"));
  for (int column = 7; column <= 11; ++column)
    EXPECT_EQ(chapter.Attr(column, 2), 14 + 16 * 4) << column;
  EXPECT_EQ(chapter.Attr(6, 2), kText);
}

TEST(DrawLine, LongLinesAndFarMatchesStayOnTheScreen) {
  // 81 stored characters: the 81st is not shown, and a match there is clipped, not written.
  OpenChapter chapter({std::string(80, 'a') + "z"});
  chapter.state.findLine = 1;
  chapter.state.matchColumn = 78;
  chapter.state.matchText = "aaaz";
  chapter.Draw(1, 1);
  EXPECT_EQ(chapter.Row(1), std::string(77, 'a') + "aaa");
  EXPECT_EQ(chapter.Attr(80, 1), 14 + 16 * 4);
}

}  // namespace
