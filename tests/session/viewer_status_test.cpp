// Row 25 of the viewer (status texts, M, the counter) and the F1 help box on both ways a chapter
// is opened.
#include <gtest/gtest.h>

#include "support/screen_assert.h"
#include "tests/session/viewer_session.h"
#include "viewer/status_line.h"

namespace {

using platform::MouseButton;
using platform::MouseDirection;
using platform::sim::SimMachine;
using namespace viewer_test;

// The status text as shown with the counter written over its blank columns from column 7.
std::string WithCounter(std::string text, const std::string& counter) {
  // Index 6 is column 7. As many characters are replaced as the counter has, so the row keeps its
  // 80 columns: "25/100" fills columns 7 to 12 and column 13 stays blank.
  return text.replace(6, counter.size(), counter);
}

// Checks all 80 cells of row 25, text and colour, against the default status colours; a chapter
// with its own status colours needs another check.
void ExpectStatusRow(SimMachine& machine, const std::string& text, const std::string& counter) {
  EXPECT_TRUE(sim_test::ScreenShows(machine.Text(), {.row = 25,
                                                     .text = {WithCounter(text, counter)},
                                                     .colours = {std::string(80, 's')},
                                                     .legend = {{'s', kStatusAttr}}}));
}

TEST(StatusTexts, AreTheThreeFixedTextsCharacterForCharacter) {
  // 0x18 and 0x19 are the up and down arrows of the PC character set. They stand at columns 14 and
  // 15 with a blank between them counted in, directly after the counter's blanks.
  const std::string arrows = std::string(" Top=        ") + '\x18' + ' ' + '\x19' + ' ';
  EXPECT_EQ(viewer::StatusTextWithoutPrinting(),
            arrows + "PgDn PgUp -Scroll <H>yperT <Q>uit <F>ind <N>ext <G>oto F1-Help ");
  EXPECT_EQ(viewer::StatusTextWithPrinting(),
            arrows + "PgDn PgUp  <H>yperTxt  <F>ind  <N>ext  <M>ore  <Q>uit  F1-Help ");
  EXPECT_EQ(viewer::SecondStatusText(),
            " Top=          <G>oto# <P>rintScreen <Alt-P>rint All <Alt-D>isk <M>ore  F1-Help ");
  for (const auto& text : {viewer::StatusTextWithoutPrinting(), viewer::StatusTextWithPrinting(),
                           viewer::SecondStatusText()}) {
    EXPECT_EQ(text.size(), 80u);
    // A chapter holds at most 790 lines, so the longest counter, such as "767/790", takes 7
    // characters from column 7 and ends at column 13, inside these blanks.
    EXPECT_EQ(text.substr(5, 8), std::string(8, ' '));  // the counter's columns 6 to 13
  }
}

TEST(StatusLine, WithoutPrintingMChangesNothing) {
  SimMachine machine;
  maker::BookSource book = OneChapterBook(NumberedLines(100));
  book.chapters[0].printEnabled = false;
  InstallBook(machine, book);
  machine.PushKey('M');
  // Scrolling after M shows that the viewer still takes keys and that the counter moves on, to 1 +
  // 24 = 25, over the same text.
  machine.PushExtended(scan::kPgDn);
  ASSERT_FALSE(RunReader(machine));
  ExpectStatusRow(machine, viewer::StatusTextWithoutPrinting(), "25/100");
}

TEST(StatusLine, WithPrintingMAlternatesAndTheCounterStaysAtColumnSeven) {
  const struct {
    int presses;
    bool second;
  } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.presses);
    SimMachine machine;
    InstallBook(machine, OneChapterBook(NumberedLines(100)));
    // End comes before the presses of M, so the counter 77/100 has to be written again over each
    // new text; a swap that forgot it would leave blanks.
    machine.PushExtended(scan::kEnd);
    // An even number of presses ends on the first text and an odd number on the second; three
    // presses show that it keeps alternating. The lower-case letter works like the capital used
    // elsewhere.
    for (int i = 0; i < c.presses; ++i) machine.PushKey('m');
    ASSERT_FALSE(RunReader(machine));
    ExpectStatusRow(machine,
                    c.second ? viewer::SecondStatusText() : viewer::StatusTextWithPrinting(),
                    "77/100");
  }
}

TEST(StatusLine, ReenteringAChapterStartsWithTheFirstText) {
  SimMachine machine;
  // Two chapters are needed here: a one-chapter book opens directly and has no menu to go back to.
  InstallBook(machine, ChaptersBook(2, 30));
  PushEnter(machine);  // chapter 1 from the menu
  machine.PushKey('M');
  machine.PushKey(27);  // back to the menu
  PushEnter(machine);   // the same chapter again
  ASSERT_FALSE(RunReader(machine));
  ExpectStatusRow(machine, viewer::StatusTextWithPrinting(), "1/30");
}

// The texts carry no trailing blanks, since ExpectHelpBox pads them to the inner width of the box.
// Their order is the order of the rows on screen.
const char* const kHelpRows[10] = {
    "Quit              -   Q",
    "Scroll            -   \x18\x19 PgUp PgDn Home End",
    "HyperText         -   H      [if visible]",
    "Goto Line#        -   G",
    "Find              -   F",
    "Find Next         -   N",
    "Print Screen      -   P      [if enabled]",
    "Print All         -   Alt-P  [if enabled]",
    "Print to Disk     -   Alt-D  [if enabled]",
    "More Information  -   M",
};

void ExpectHelpBox(SimMachine& machine, std::uint8_t attribute) {
  // A double-lined box from column 17 to 63, rows 7 to 18, the keys from column 19, all in the
  // help colours; the page around it untouched.
  sim_test::ScreenArea box{.column = 17,
                           .row = 7,
                           .text = {},
                           .colours = {},
                           .legend = {{'h', attribute}, {'t', kTextAttr}}};
  box.text.push_back("\xC9" + std::string(45, '\xCD') + "\xBB");
  for (const char* keys : kHelpRows) {
    // The bar, a blank, 44 characters of text and the closing bar make 47 columns, the same width
    // as the borders with their 45 double lines and two corners.
    box.text.push_back("\xBA " + Padded(keys).substr(0, 44) + "\xBA");
  }
  box.text.push_back("\xC8" + std::string(45, '\xCD') + "\xBC");
  // Ten rows of keys and two borders make 12 rows, each of 47 cells in the one help colour.
  box.colours.assign(12, std::string(47, 'h'));
  EXPECT_TRUE(sim_test::ScreenShows(machine.Text(), box));
  // The cell just left of the top left corner must keep the page's colour, so a box drawn one
  // column too wide or too far left is caught.
  EXPECT_TRUE(sim_test::ScreenShows(
      machine.Text(),
      {.column = 16, .row = 7, .text = {}, .colours = {"t"}, .legend = {{'t', kTextAttr}}}));
}

// Help colours: the header's for a chapter picked from the menu, the chapter's status colours
// for one opened directly (a one-chapter book, or a number on the command line).
TEST(HelpBox, ShowsTheKeysInTheColoursOfTheWayTheChapterWasOpened) {
  // The two attributes differ from each other and from the defaults, and every book below sets
  // both, so a box in the wrong pair of colours cannot pass.
  constexpr std::uint8_t kHeaderHelp = 14 + 16 * 5;     // yellow on magenta
  constexpr std::uint8_t kChapterStatus = 15 + 16 * 2;  // white on green
  auto book_with_colours = [](int chapters) {
    maker::BookSource book =
        chapters == 1 ? OneChapterBook(NumberedLines(30)) : ChaptersBook(2, 30);
    book.helpFg = 14;
    book.helpBg = 5;
    for (auto& chapter : book.chapters) {
      chapter.printEnabled = false;  // the box is the same whatever the chapter allows
      chapter.statusFg = 15;
      chapter.statusBg = 2;
    }
    return book;
  };
  const struct {
    const char* name;
    int chapters;
    std::vector<std::string> args;
    bool from_menu;
    std::uint8_t attribute;
  } cases[] = {
      {"from the menu", 2, {kBookPath}, true, kHeaderHelp},
      {"chapter number on the command line", 2, {kBookPath, "1"}, false, kChapterStatus},
      {"one-chapter book", 1, {kBookPath}, false, kChapterStatus},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimMachine machine;
    InstallBook(machine, book_with_colours(c.chapters));
    // Only the two-chapter book started without a number waits in its menu; in the other cases the
    // chapter is already open when F1 is read.
    if (c.from_menu) PushEnter(machine);
    machine.PushExtended(scan::kF1);
    ASSERT_FALSE(RunReader(machine, c.args));
    ExpectHelpBox(machine, c.attribute);
  }
}

TEST(HelpBox, MouseMotionKeepsItOpenAndAButtonClosesItOverTheUnchangedPage) {
  // The page without any help box, kept to compare with the screen after the box is closed.
  SimMachine without_help;
  InstallBook(without_help, OneChapterBook(NumberedLines(30)));
  ASSERT_FALSE(RunReader(without_help));

  SimMachine moved;
  InstallBook(moved, OneChapterBook(NumberedLines(30)));
  moved.PushExtended(scan::kF1);
  moved.PushMove(MouseDirection::Down);
  moved.PushMove(MouseDirection::Left);
  ASSERT_FALSE(RunReader(moved));
  // A one-chapter book opens directly, so the box has the chapter's status colours, which this
  // book leaves at their defaults.
  ExpectHelpBox(moved, kStatusAttr);

  SimMachine clicked;
  InstallBook(clicked, OneChapterBook(NumberedLines(30)));
  clicked.PushExtended(scan::kF1);
  clicked.PushMove(MouseDirection::Down);
  clicked.PushClick(MouseButton::Left);
  ASSERT_FALSE(RunReader(clicked));
  // The whole screen has to match, so the page under the box must come back in both text and
  // colours, and the closing click must do nothing else.
  EXPECT_EQ(clicked.Text(), without_help.Text()) << clicked.Dump();
}

}  // namespace
