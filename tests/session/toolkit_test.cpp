// The toolkit on the sim machine: borders and clipping, boxes that put back every cell and the
// cursor, save slots, the limits that are programming errors, and the key reader.
#include "screen/toolkit.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/run_time.h"
#include "platform/sim/sim_machine.h"

namespace {

using platform::MouseButton;
using platform::MouseDirection;
using screen::TextAttr;

// Each test gets its own sim machine, run-time and, at the first toolkit() call, toolkit. A test
// queues keys or mouse events on the sim, calls the toolkit, then reads the cells and cursor
// directly from the sim's text memory, so what is checked is the screen itself and not the
// toolkit's own account of it.
class ToolkitTest : public ::testing::Test {
 protected:
  // Built on first use, so a test can set up the mouse and display first.
  screen::Toolkit& toolkit() {
    if (!toolkit_) toolkit_ = std::make_unique<screen::Toolkit>(sim, run_time);
    return *toolkit_;
  }
  // A live reference into the sim. Tests that need a picture of the screen copy it into a
  // TextMemory value, which later drawing does not change.
  platform::TextMemory& text() { return sim.console().Text(); }
  std::uint8_t Char(int column, int row) { return text().At(column, row).character; }
  std::uint8_t Attr(int column, int row) { return text().At(column, row).attribute; }

  // Every cell different, so a restore that misplaces one is seen.
  void FillPattern() {
    // The characters run from A to Z only, so a blank, a line glyph or an 'x' found later must
    // have been drawn. Column 12, row 6 holds 'A' + 18 = 'S' with attribute (84 + 6) & 0x7f = 90.
    for (int row = 1; row <= platform::kRows; ++row) {
      for (int column = 1; column <= platform::kColumns; ++column) {
        text().At(column, row) = {static_cast<std::uint8_t>('A' + (column + row) % 26),
                                  static_cast<std::uint8_t>((column * 7 + row) & 0x7f)};
      }
    }
    // Away from the top left corner and visible, so a restore that forgets the cursor shows.
    text().cursor = {33, 7, true, 6, 7};
  }

  platform::sim::SimMachine sim;
  platform::RunTime run_time{sim, 64 * 1024};
  // Declared last, so it is destroyed before the run-time and the sim it was built from.
  std::unique_ptr<screen::Toolkit> toolkit_;
};

TEST_F(ToolkitTest, BorderStyles) {
  struct Case {
    int style;
    std::uint8_t tl, top, tr, side, bl, bottom, br;
  };
  // Styles 1 to 4 choose line glyphs of code page 437: 3 joins double sides (186) to single edges
  // (196), 4 joins single sides (179) to double edges (205). Style 0 draws blanks, and the other
  // numbers here are drawn as the character with that code.
  const Case cases[] = {
      {0, ' ', ' ', ' ', ' ', ' ', ' ', ' '},
      {1, 218, 196, 191, 179, 192, 196, 217},
      {2, 201, 205, 187, 186, 200, 205, 188},
      {3, 214, 196, 183, 186, 211, 196, 189},
      {4, 213, 205, 184, 179, 212, 205, 190},
      {'*', '*', '*', '*', '*', '*', '*', '*'},
      {7, 7, 7, 7, 7, 7, 7, 7},  // a double line for DrawSide, a character for a border
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style));
    // The styles share one rectangle, so without a new pattern the glyphs of the last style could
    // hide a cell that this one fails to draw.
    FillPattern();
    toolkit().DrawBorder(10, 5, 14, 8, TextAttr{14, 1}, c.style);
    EXPECT_EQ(Char(10, 5), c.tl);
    EXPECT_EQ(Char(12, 5), c.top);
    EXPECT_EQ(Char(14, 5), c.tr);
    EXPECT_EQ(Char(10, 6), c.side);
    EXPECT_EQ(Char(14, 7), c.side);
    EXPECT_EQ(Char(10, 8), c.bl);
    EXPECT_EQ(Char(13, 8), c.bottom);
    EXPECT_EQ(Char(14, 8), c.br);
    EXPECT_EQ(Attr(14, 8), 14 + 16 * 1);
    // The inside and the cells around are not touched by a border.
    EXPECT_EQ(text().At(12, 6), (platform::Cell{'A' + 18 % 26, (12 * 7 + 6) & 0x7f}));
    // Just right of the top right corner: 'A' + 20 = 'U', attribute (105 + 5) & 0x7f = 110. An
    // edge drawn one cell too long would overwrite it.
    EXPECT_EQ(text().At(15, 5), (platform::Cell{'A' + 20 % 26, (15 * 7 + 5) & 0x7f}));
  }
}

TEST_F(ToolkitTest, SideStyles) {
  struct Case {
    int style;
    std::uint8_t glyph;
  };
  // Styles 6 to 9 alternate between the single side (179) and the double one (186), while 5 and 24
  // stand for their own character codes.
  const Case cases[] = {{0, ' '}, {1, 179}, {2, 186}, {3, 186}, {4, 179}, {5, 5},
                        {6, 179}, {7, 186}, {8, 179}, {9, 186}, {24, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style));
    FillPattern();
    toolkit().DrawSide(3, 2, 4, TextAttr{1, 2}, c.style);
    for (int row = 2; row <= 4; ++row) EXPECT_EQ(Char(3, row), c.glyph);
    // Row 5 is one past the end of the side. The pattern has 'A' + 8 = 'I' there, which is none of
    // the glyphs in the table, so the test cannot fail by chance.
    EXPECT_NE(Char(3, 5), c.glyph);
    EXPECT_EQ(Attr(3, 4), 1 + 16 * 2);
  }
}

TEST_F(ToolkitTest, DrawBoxBlanksTheInside) {
  FillPattern();
  toolkit().DrawBox(5, 5, 9, 8, TextAttr{15, 4}, 2);
  // The border takes rows 5 and 8 and columns 5 and 9, which leaves these six cells. They held
  // letters before, so blanks in 15 + 64 = 79 prove that they were cleared.
  for (int row = 6; row <= 7; ++row) {
    for (int column = 6; column <= 8; ++column) {
      EXPECT_EQ(text().At(column, row), (platform::Cell{' ', 15 + 16 * 4}));
    }
  }
}

TEST_F(ToolkitTest, WritesAreCutAndClippedToTheScreen) {
  FillPattern();
  const platform::TextMemory before = text();
  const std::string long_text(100, 'x');
  toolkit().WriteAt(1, 3, TextAttr{}, long_text);    // cut to 80: row 4 keeps its cells
  toolkit().WriteAt(76, 5, TextAttr{}, "abcdefgh");  // clipped at column 80, no wrap to row 6
  toolkit().WriteAt(-2, 7, TextAttr{}, "abcdef");    // starts off screen on the left
  toolkit().WriteAt(1, 26, TextAttr{}, "lost");
  toolkit().WriteAt(1, 0, TextAttr{}, "lost");
  EXPECT_EQ(text().RowText(3), std::string(80, 'x'));
  EXPECT_EQ(text().RowText(4), before.RowText(4));
  EXPECT_EQ(text().RowText(5).substr(75), "abcde");
  EXPECT_EQ(text().RowText(6), before.RowText(6));
  // Text starting at column -2 puts "abc" on columns -2 to 0, so "def" begins at column 1 and
  // column 4 keeps its old character. Clipping drops characters and does not shift the text.
  EXPECT_EQ(text().RowText(7).substr(0, 4), "def" + before.RowText(7).substr(3, 1));
  EXPECT_EQ(text().cursor, before.cursor);  // writes never move the cursor
}

TEST_F(ToolkitTest, WriteCentredGap) {
  struct Case {
    int first, last;
    std::string text;
    int expected_column;
  };
  // The gap is (last - first + 1 - length) div 2, and not below 0. For -9 to 100 the span is 110,
  // so 90 characters leave a gap of 10 and start at -9 + 10 = 1; counting 80 would give 15 and
  // start at column 6.
  const Case cases[] = {
      {1, 80, "abcd", 39},  // (80 - 4) div 2 = 38 blanks first
      {1, 80, "abc", 39},   // 77 div 2 = 38: the smaller half first
      {11, 20, "abcd", 14},
      {11, 20, "abcdefghij", 11},          // as wide as the span: no gap
      {11, 20, "abcdefghijklm", 11},       // wider: no gap
      {-9, 100, std::string(90, 'w'), 1},  // the gap counts all 90 characters, not the 80 shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    toolkit().ClearArea(1, 9, 80, 9, TextAttr{});
    toolkit().WriteCentred(c.first, c.last, 9, TextAttr{}, c.text);
    // find counts from 0 and columns from 1. If the text is missing, npos + 1 wraps to 0, which
    // matches no expected column.
    EXPECT_EQ(text().RowText(9).find(c.text[0]) + 1, static_cast<std::size_t>(c.expected_column));
  }
}

TEST_F(ToolkitTest, NestedBoxesPutBackEveryCellAndTheCursor) {
  FillPattern();
  const platform::TextMemory original = text();
  toolkit().OpenBox(5, 3, 40, 12, TextAttr{15, 1}, 1);
  toolkit().CursorTo(10, 5);
  toolkit().WriteAt(6, 4, TextAttr{15, 1}, "inside the first");
  // Taken after the cursor move and the write, so closing the second box must bring back the first
  // box as it was left, not as it was opened.
  const platform::TextMemory with_first = text();
  toolkit().OpenBox(30, 10, 70, 20, TextAttr{14, 4}, 2);  // overlaps the first
  toolkit().CursorOff();
  EXPECT_EQ(toolkit().OpenBoxCount(), 2);
  // Without a visible change here, the comparison after CloseBox would pass even if nothing were
  // restored.
  EXPECT_NE(text(), with_first);

  toolkit().CloseBox();
  EXPECT_EQ(text(), with_first) << text().Dump();
  toolkit().CloseBox();
  EXPECT_EQ(text(), original) << text().Dump();
  EXPECT_EQ(toolkit().OpenBoxCount(), 0);
}

TEST_F(ToolkitTest, BoxPartlyOffScreenIsClipped) {
  FillPattern();
  const platform::TextMemory original = text();
  toolkit().OpenBox(70, 20, 90, 30, TextAttr{15, 1}, 2);
  EXPECT_EQ(Char(70, 20), 201);
  EXPECT_EQ(Char(75, 20), 205);
  EXPECT_EQ(Char(70, 25), 186);  // the bottom row lies below the screen
  // The right edge would be at column 90, so column 80 belongs to the blank inside.
  EXPECT_EQ(Char(80, 25), ' ');
  toolkit().CloseBox();
  EXPECT_EQ(text(), original);

  toolkit().OpenBox(-5, -5, 3, 3, TextAttr{15, 1}, 1);
  // Of this box only the inside, the right edge at column 3 and the bottom edge at row 3 are on
  // the screen.
  EXPECT_EQ(Char(3, 3), 217);
  EXPECT_EQ(Char(1, 3), 196);
  toolkit().CloseBox();
  EXPECT_EQ(text(), original);
}

TEST_F(ToolkitTest, TenBoxesAtMostAndNoCloseWithoutOpen) {
  EXPECT_THROW(toolkit().CloseBox(), std::logic_error);
  for (int i = 0; i < screen::Toolkit::kMaxOpenBoxes; ++i) {
    toolkit().OpenBox(1 + i, 1 + i, 20 + i, 10 + i, TextAttr{}, 1);
  }
  const platform::TextMemory with_ten = text();
  EXPECT_THROW(toolkit().OpenBox(50, 1, 60, 5, TextAttr{}, 2), std::logic_error);
  // The refused eleventh box must fail before it draws or counts anything, hence the screen and
  // the count are compared after the throw.
  EXPECT_EQ(text(), with_ten);
  EXPECT_EQ(toolkit().OpenBoxCount(), 10);
}

TEST_F(ToolkitTest, SaveSlotsHoldTheWholeScreenAndCursor) {
  FillPattern();
  const platform::TextMemory saved = text();
  // 1 and 12 are the ends of the valid range; the loop below tries 0 and 13, just outside it.
  toolkit().SaveScreen(1);
  toolkit().SaveScreen(12);
  toolkit().ClearArea(1, 1, 80, 25, TextAttr{});
  toolkit().CursorTo(1, 1);
  toolkit().CursorOff();
  toolkit().RestoreScreen(12);
  EXPECT_EQ(text(), saved);

  toolkit().ClearArea(1, 1, 80, 25, TextAttr{});
  toolkit().RestoreScreen(1);  // restoring keeps the slot
  EXPECT_EQ(text(), saved);
  toolkit().RestoreScreen(1);
  EXPECT_EQ(text(), saved);

  toolkit().DisposeScreen(1);
  EXPECT_THROW(toolkit().RestoreScreen(1), std::logic_error);
  EXPECT_THROW(toolkit().RestoreScreen(5), std::logic_error);  // never saved
  for (int slot : {0, 13, -1}) {
    EXPECT_THROW(toolkit().SaveScreen(slot), std::logic_error) << slot;
    EXPECT_THROW(toolkit().RestoreScreen(slot), std::logic_error) << slot;
    EXPECT_THROW(toolkit().DisposeScreen(slot), std::logic_error) << slot;
  }
  // None of the refused calls may have touched the screen or the cursor.
  EXPECT_EQ(text(), saved);
}

TEST_F(ToolkitTest, CursorShapeFollowsTheDisplay) {
  toolkit().CursorOff();
  EXPECT_FALSE(text().cursor.visible);
  toolkit().CursorOn();
  EXPECT_TRUE(text().cursor.visible);
  EXPECT_EQ(text().cursor.startLine, 6);
  EXPECT_EQ(text().cursor.endLine, 7);

  sim.SetColourDisplay(false);
  // Built after the switch to monochrome. It shares the sim with the first toolkit, so text()
  // shows the cursor lines it sets.
  screen::Toolkit mono(sim, run_time);
  EXPECT_FALSE(mono.ColourDisplay());
  mono.CursorOn();
  EXPECT_EQ(text().cursor.startLine, 12);
  EXPECT_EQ(text().cursor.endLine, 13);
}

TEST_F(ToolkitTest, KeysBecomeKeyCodes) {
  sim.PushKey('a');
  sim.PushKey(13, 28);
  sim.PushExtended(1);    // skipped
  sim.PushExtended(255);  // skipped
  sim.PushExtended(72);
  sim.PushExtended(133);
  sim.PushKey(27, 1);
  // Seven keys are queued and five codes read: a skipped key yields no code, and the read goes on
  // to the next one.
  EXPECT_EQ(toolkit().ReadKeyCode(), 'a');
  EXPECT_EQ(toolkit().ReadKeyCode(), screen::key::kEnter);
  EXPECT_EQ(toolkit().ReadKeyCode(), screen::key::kUp);
  EXPECT_EQ(toolkit().ReadKeyCode(), 139);
  EXPECT_EQ(toolkit().ReadKeyCode(), screen::key::kEsc);
}

TEST_F(ToolkitTest, CtrlBreakBeforeAKeyReadEchoesAndEndsWith255) {
  text().cursor = {5, 3, false, 6, 7};
  sim.BreakNow();
  sim.Type("typed ahead");
  try {
    toolkit().ReadKeyCode();
    FAIL() << "the break was not acted on";
  } catch (const platform::ProgramEnd& end) {
    // The break arrives as a ProgramEnd exception, not as a key code, so a ReadKeyCode that
    // returns reaches FAIL above. The end carries no error address.
    EXPECT_EQ(end.exitCode, 255);
    EXPECT_FALSE(end.errorAddress);
  }
  EXPECT_EQ(text().RowText(3).substr(4, 2), "^C");
  EXPECT_EQ(text().cursor.row, 4);
  EXPECT_EQ(text().cursor.column, 1);
  EXPECT_TRUE(sim.simConsole().ScriptEmpty());  // the keys typed ahead are gone
}

TEST_F(ToolkitTest, MouseMotionAndClicks) {
  sim.SetMousePresent(true);
  EXPECT_TRUE(toolkit().MousePresent());
  sim.PushMove(MouseDirection::Up);
  sim.PushMove(MouseDirection::Down);
  sim.PushMove(MouseDirection::Left);
  sim.PushMove(MouseDirection::Right);
  sim.PushPress(MouseButton::Right);
  sim.PushRelease(MouseButton::Right);  // releases are no keys
  sim.PushPress(MouseButton::Middle);   // nor is the middle button
  sim.PushRelease(MouseButton::Middle);
  sim.PushPress(MouseButton::Left);
  for (int code : {128, 129, 130, 131}) EXPECT_EQ(toolkit().ReadKeyCode(), code);
  const std::uint32_t before_click = sim.console().TickCount();
  EXPECT_EQ(toolkit().ReadKeyCode(), screen::key::kRightButton);
  // Three ticks of about 55 ms are 165 ms; a fourth would already be past 200 ms, so three is the
  // most that can be required.
  EXPECT_GE(sim.console().TickCount() - before_click, 3u);  // 200 ms after a click
  EXPECT_EQ(toolkit().ReadKeyCode(), screen::key::kLeftButton);

  // The pointer is centred before each read, so motion is seen from the middle of the screen.
  sim.console().SetMousePosition(3, 4);
  sim.PushKey('k');
  EXPECT_EQ(toolkit().ReadKeyCode(), 'k');
  EXPECT_EQ(sim.console().ReadMouse().column, 40);
  EXPECT_EQ(sim.console().ReadMouse().row, 13);
}

TEST_F(ToolkitTest, WithoutAMouseDriverTheMouseIsNotRead) {
  sim.SetMousePresent(false);
  EXPECT_FALSE(toolkit().MousePresent());
  sim.PushMove(MouseDirection::Up);
  sim.PushPress(MouseButton::Left);
  sim.PushKey('k');
  // The queued move and press must be passed over without yielding a code, so the first read
  // already gives the key.
  EXPECT_EQ(toolkit().ReadKeyCode(), 'k');
}

TEST_F(ToolkitTest, TerminateReadsAsEscForEver) {
  sim.PushKey('a');
  sim.PushTerminate();
  EXPECT_EQ(toolkit().ReadKeyCode(), 'a');
  // The request is still queued behind 'a' at this point. The flag turns true when a read reaches
  // it.
  EXPECT_FALSE(toolkit().TerminateRequested());
  EXPECT_EQ(toolkit().ReadKeyCode(), screen::key::kEsc);
  EXPECT_TRUE(toolkit().TerminateRequested());
  // The script is empty now: any further wait would fail the test.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(toolkit().ReadKeyCode(), screen::key::kEsc);
}

TEST_F(ToolkitTest, FileExistsFindsEveryKindOfEntry) {
  sim.AddFile("C:\\BOOK.BMK", std::string("abc"));
  sim.simFiles().AddFile("C:\\SECRET.SYS", std::string(),
                         platform::attr::kHidden | platform::attr::kSystem);
  sim.simFiles().AddDirectory("C:\\BOOKS");
  EXPECT_TRUE(toolkit().FileExists("BOOK.BMK"));
  EXPECT_TRUE(toolkit().FileExists("C:\\SECRET.SYS"));
  EXPECT_TRUE(toolkit().FileExists("C:\\BOOKS"));
  EXPECT_FALSE(toolkit().FileExists("NOBOOK.BMK"));
  EXPECT_EQ(toolkit().NamePart("C:\\BOOKS\\GUIDE.EXE"), "GUIDE");
}

}  // namespace
