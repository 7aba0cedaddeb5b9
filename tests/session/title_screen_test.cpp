// Session tests of the title screen: boxes, shadows, placements and alignments of the titles.
#include "menu/title_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "app/program.h"
#include "platform/text_memory.h"
#include "support/screen_assert.h"
#include "support/sim_session.h"

namespace menu {
namespace {

using platform::TextMemory;

// Colours chosen so that every area of the title screen has its own attribute.
book::BookHeader Header() {
  book::BookHeader h;
  h.titleBoxFg = 15;
  h.titleBoxBg = 3;
  h.shadowFg = 8;
  h.titleFg = 14;
  h.titleBg = 5;
  h.backdropFg = 9;
  h.screenBg = 1;
  h.backdropChar = 177;
  h.promptFg = 0;
  h.promptBg = 7;
  return h;
}

// Foreground plus 16 times background: the titles' 14 on 5 give 14 + 80 = 94.
std::uint8_t Attr(int fg, int bg) { return static_cast<std::uint8_t>(fg + 16 * bg); }

// Gives the screen as the title screen leaves it. The copy is taken inside the body, while the
// program and its toolkit exist.
TextMemory Shown(const book::BookHeader& header) {
  sim_test::SimSession session;
  TextMemory screen;
  session.RunBody([&](app::Program& program) {
    program.book.header = header;
    ShowTitleScreen(program.session, program.book.header);
    screen = program.toolkit.text();
  });
  return screen;
}

// The expected screen, built cell by cell from the layout the author asked for.
class Expected {
 public:
  // Starts with what every title screen shows: the backdrop over all 25 rows, and the key line on
  // the last one. That line is 47 characters long, so from column 17 it runs to column 63.
  explicit Expected(const book::BookHeader& h) : h_(h) {
    Fill(1, 1, 80, 25, h.backdropChar, Attr(h.backdropFg, h.screenBg));
    const std::string keys =
        std::string(" \x18\x19") + " to scroll.  Enter to Choose.  Esc to Quit. ";
    Write(17, 25, keys, Attr(h.promptFg, h.promptBg));
  }
  // Both corners belong to the area, so equal columns or rows fill a single line of cells.
  void Fill(int l, int t, int r, int b, std::uint8_t ch, std::uint8_t attr) {
    for (int row = t; row <= b; ++row)
      for (int col = l; col <= r; ++col) screen_.At(col, row) = {ch, attr};
  }
  void Write(int col, int row, const std::string& text, std::uint8_t attr) {
    for (char c : text) screen_.At(col++, row) = {static_cast<std::uint8_t>(c), attr};
  }
  // Style 0 (blank) or 2 (double line) frame with a blank interior in the box colours.
  void Box(int l, int t, int r, int b, int style) {
    const std::uint8_t attr = Attr(h_.titleBoxFg, h_.titleBoxBg);
    Fill(l, t, r, b, ' ', attr);
    // Style 0 has no frame, so the blank cells already reach the edge.
    if (style == 0) return;
    // The sides leave out the corners, which get their own characters below.
    Fill(l + 1, t, r - 1, t, 205, attr);
    Fill(l + 1, b, r - 1, b, 205, attr);
    Fill(l, t + 1, l, b - 1, 186, attr);
    Fill(r, t + 1, r, b - 1, 186, attr);
    screen_.At(l, t) = {201, attr};
    screen_.At(r, t) = {187, attr};
    screen_.At(l, b) = {200, attr};
    screen_.At(r, b) = {188, attr};
  }
  // Draws the shadow down the right side and along the row under the box. It starts in row 2, and
  // callers pass a first column one to the right of the box, so the shadow looks shifted.
  // Character 219 fills the whole cell, so the backdrop does not show through.
  void Shadow(int column, int last_row, int first_column) {
    const std::uint8_t attr = Attr(h_.shadowFg, h_.screenBg);
    Fill(column, 2, column, last_row, 219, attr);
    Fill(first_column, last_row + 1, column, last_row + 1, 219, attr);
  }
  void Title(int col, int row, const std::string& text) {
    Write(col, row, text, Attr(h_.titleFg, h_.titleBg));
  }
  const TextMemory& screen() const { return screen_; }

 private:
  book::BookHeader h_;
  TextMemory screen_;
};

TEST(TitleScreen, CentredDoubleBoxWithShadowAroundAFortyCharacterTitle) {
  book::BookHeader h = Header();
  h.titleBoxStyle = 7;
  h.titleBoxPosition = 0;
  h.titleAlign = 0;
  const std::string title(40, 'T');
  h.titleLines = {title, "", ""};
  Expected e(h);
  // 40 characters, a blank on each side and the two frame columns make 44, which leaves 18 to 61
  // when centred. One title line gives rows 1 to 3.
  e.Box(18, 1, 61, 3, 2);
  e.Shadow(62, 3, 19);
  e.Title(19, 2, " " + title + " ");
  EXPECT_TRUE(sim_test::SameScreen(Shown(h), e.screen()));
}

TEST(TitleScreen, FullWidthRightAlignedTitlesEndOnColumn78) {
  book::BookHeader h = Header();
  h.titleBoxStyle = 0;
  h.titleBoxPosition = 3;
  h.titleAlign = 2;
  h.titleLines = {"Short", "A longer second line", "Third"};
  Expected e(h);
  e.Box(1, 1, 80, 5, 0);
  // The line fills columns 2 to 79: a blank, 71 of padding, the five letters in 74 to 78, and a
  // closing blank.
  e.Title(2, 2, " " + std::string(71, ' ') + "Short" + " ");
  e.Title(2, 3, " " + std::string(56, ' ') + "A longer second line" + " ");
  e.Title(2, 4, " " + std::string(71, ' ') + "Third" + " ");
  EXPECT_TRUE(sim_test::SameScreen(Shown(h), e.screen()));
}

TEST(TitleScreen, FullWidthWithShadowCentresTitlesInColumns2To75) {
  book::BookHeader h = Header();
  h.titleBoxStyle = 5;
  h.titleBoxPosition = 3;
  h.titleAlign = 0;
  h.titleLines = {"Odd", "Even", ""};
  Expected e(h);
  e.Box(1, 1, 78, 4, 0);
  // The shadow needs column 79, so a full-width box ends on 78 here instead of 80.
  e.Shadow(79, 4, 2);
  // 71 blanks around "Odd": the smaller half first.
  e.Title(2, 2, std::string(35, ' ') + "Odd" + std::string(36, ' '));
  // 35 + 4 + 35 = 74 cells, so the title colours end on column 75, and columns 76 and 77 inside
  // the box keep the box colours.
  e.Title(2, 3, std::string(35, ' ') + "Even" + std::string(35, ' '));
  EXPECT_TRUE(sim_test::SameScreen(Shown(h), e.screen()));
}

TEST(TitleScreen, AllTitleLinesEmptyShowsOnlyBackdropAndKeys) {
  book::BookHeader h = Header();
  h.titleBoxStyle = 7;
  // With no title text no box or shadow is drawn, although the style asks for both.
  EXPECT_TRUE(sim_test::SameScreen(Shown(h), Expected(h).screen()));
}

TEST(TitleScreen, OnlyLineTwoGivesABlankFirstRow) {
  book::BookHeader h = Header();
  h.titleBoxStyle = 2;
  h.titleBoxPosition = 1;
  h.titleAlign = 1;
  h.titleLines = {"", "Middle", ""};
  Expected e(h);
  // Rows are counted up to the last line with text, so the empty first line keeps its row and the
  // empty third gets none. Left placement starts in column 2, and the width is 6 + 2 blanks + 2
  // frame columns = 10.
  e.Box(2, 1, 11, 4, 2);
  e.Title(3, 2, std::string(8, ' '));
  e.Title(3, 3, " Middle ");
  EXPECT_TRUE(sim_test::SameScreen(Shown(h), e.screen()));
}

TEST(TitleScreen, RightPlacementsEndOnColumns79And78) {
  // Style 2 has no shadow and style 7 has one. The shadow takes column 79, which pushes the
  // 9-column box one column to the left.
  for (const int style : {2, 7}) {
    book::BookHeader h = Header();
    h.titleBoxStyle = static_cast<std::uint8_t>(style);
    h.titleBoxPosition = 2;
    h.titleAlign = 0;
    h.titleLines = {"Right", "", ""};
    Expected e(h);
    if (style == 2) {
      e.Box(71, 1, 79, 3, 2);
      e.Title(72, 2, " Right ");
    } else {
      e.Box(70, 1, 78, 3, 2);
      e.Shadow(79, 3, 71);
      e.Title(71, 2, " Right ");
    }
    SCOPED_TRACE(style);
    EXPECT_TRUE(sim_test::SameScreen(Shown(h), e.screen()));
  }
}

// Titles of odd width (5) tell the two centring rules apart: (80 - 9) div 2 without a shadow,
// (80 - 8) div 2 with one.
TEST(TitleScreen, PlacementsAndAlignmentsOfAFiveColumnTitle) {
  struct Case {
    const char* name;
    std::uint8_t style;
    std::uint8_t position;
    std::uint8_t align;
    int left, right;    // box columns, rows 1 to 4
    int shadow_column;  // 0: no shadow
    std::string line1, line2;
  };
  const std::string wide_left = " Hello" + std::string(71, ' ') + " ";
  // A shorter second line shows the alignment inside the box: "Hi" has three spare columns under
  // "Hello", and centring puts one before it and two after, besides the outer blanks.
  const Case cases[] = {
      {"CentredNoShadow", 2, 0, 0, 35, 43, 0, " Hello ", "  Hi   "},
      {"CentredShadow", 7, 0, 0, 36, 44, 45, " Hello ", "  Hi   "},
      {"LeftShadowRightAligned", 7, 1, 2, 2, 10, 11, " Hello ", "    Hi "},
      {"FullWidthLeftAligned", 2, 3, 1, 1, 80, 0, wide_left, " Hi" + std::string(74, ' ') + " "},
      {"FullWidthShadowLeftAligned", 7, 3, 1, 1, 78, 79, " Hello" + std::string(69, ' ') + " ",
       " Hi" + std::string(72, ' ') + " "},
  };
  for (const Case& c : cases) {
    book::BookHeader h = Header();
    h.titleBoxStyle = c.style;
    h.titleBoxPosition = c.position;
    h.titleAlign = c.align;
    h.titleLines = {"Hello", "Hi", ""};
    Expected e(h);
    e.Box(c.left, 1, c.right, 4, 2);
    // The shadow's bottom row starts one column to the right of the box.
    if (c.shadow_column != 0) e.Shadow(c.shadow_column, 4, c.left + 1);
    e.Title(c.left + 1, 2, c.line1);
    e.Title(c.left + 1, 3, c.line2);
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(sim_test::SameScreen(Shown(h), e.screen()));
  }
}

TEST(TitleScreen, ValuesOutsideTheFormatAreShownCentred) {
  book::BookHeader centred = Header();
  centred.titleBoxStyle = 7;
  // The box is 70 + 2 + 2 = 74 columns wide. With a shadow it would start in column 2 on the left,
  // 3 in the centre and 5 on the right, so a wrong placement would still show. The short "x" does
  // the same for the alignment.
  centred.titleLines = {std::string(70, 'W'), "x", ""};
  book::BookHeader odd = centred;
  odd.titleAlign = 9;
  odd.titleBoxPosition = 200;
  // Compares two real screens instead of a drawn one: alignment 9 and position 200 must look just
  // like the header that leaves both fields alone.
  EXPECT_TRUE(sim_test::SameScreen(Shown(odd), Shown(centred)));
}

}  // namespace
}  // namespace menu
