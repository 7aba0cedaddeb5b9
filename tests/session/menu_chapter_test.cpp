// Session tests of the chapter menu: title screen, picking, direct opening and command chapters.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "book/open_book.h"
#include "maker/book_source.h"
#include "menu/chapter_menu.h"
#include "platform/sim/sim_machine.h"
#include "platform/text_memory.h"
#include "support/sim_session.h"

namespace menu {
namespace {

using platform::TextMemory;
using platform::sim::SimMachine;

// Runs whole reading sessions on a simulated DOS machine and checks how the chapter menu looks and
// behaves. A small book is built in memory, keys and mouse events are queued, and the program then
// runs against that script. A run that uses up its script while still waiting gives no exit code,
// and the screen it leaves is what gets examined; a run that ends by itself gives 0. The script
// therefore has to stop exactly where the screen of interest is showing. Comparing two states
// takes two sessions whose scripts begin alike.
constexpr char kBookPath[] = "C:\\BOOK.EXE";

// A book of `chapters` chapters "Chapter N", each one line "Text of chapter N", except where
// `lines` gives chapter N's first line instead. Help colours and status colours differ.
maker::BookSource Source(int chapters, const std::vector<std::pair<int, std::string>>& lines = {}) {
  maker::BookSource source;
  source.titleLines = {"The Test Book", "", ""};
  // Help is 14 on 5 here and each chapter's status is 15 on 2 below, so the attribute of a help
  // box tells which of the two it was taken from.
  source.helpFg = 14;
  source.helpBg = 5;
  for (int n = 1; n <= chapters; ++n) {
    std::string first = "Text of chapter " + std::to_string(n);
    // The last matching entry wins, and an entry for a chapter beyond the count has no effect.
    for (const auto& [chapter, line] : lines) {
      if (chapter == n) first = line;
    }
    maker::ChapterSource& c = source.AddChapter("Chapter " + std::to_string(n), {first});
    c.bookmarkEnabled = false;
    c.statusFg = 15;
    c.statusBg = 2;
  }
  return source;
}

// Call this before the run: the tests pass kBookPath as the first argument, and the book is opened
// from there.
void AddBook(SimMachine& machine, const maker::BookSource& source) {
  machine.AddFile(kBookPath, maker::BuildBook(source, maker::MinimalDosStub()));
}

// The screen at the moment the reader waits for a key that the script no longer holds.
TextMemory ScreenWhenKeysRunOut(sim_test::SimSession& session, std::vector<std::string> args) {
  // ASSERT macros return void, so a function that returns a screen has to use EXPECT. If the
  // program did end, the failure is recorded and the caller still gets the last screen.
  EXPECT_EQ(session.Run(std::move(args)), std::nullopt) << "the program ended";
  return session.machine.Text();
}

// Recognises the title screen by its bottom-row prompt alone, wherever the prompt starts in that
// row.
bool ShowsTitleScreen(const TextMemory& screen) {
  return screen.RowText(25).find(" to scroll.  Enter to Choose.  Esc to Quit. ") !=
         std::string::npos;
}

// The menu of 12 chapters: width 11 ("Chapter 10" + 1), box 17 columns from 31, rows 8 to 19.
constexpr int kMenuTextColumn = 35;
// Reads columns 35 to 44, just enough for "Chapter 10", and drops trailing blanks so that "Chapter
// 1" compares without padding. A blank row gives an empty string, because npos + 1 wraps to 0 and
// everything is erased. It fits only the 12-chapter layout.
std::string MenuRow(const TextMemory& screen, int row) {
  std::string text = screen.RowText(row).substr(kMenuTextColumn - 1, 10);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}
// Column 32 is the first inside the left border at 31; the highlighted row carries character 16
// there.
bool Highlighted(const TextMemory& screen, int row) { return screen.At(32, row).character == 16; }

TEST(ChapterMenu, ShowsTheTitleScreenWithChapterOneHighlighted) {
  sim_test::SimSession machine_session;
  SimMachine& machine = machine_session.machine;
  AddBook(machine, Source(12));
  const TextMemory screen = ScreenWhenKeysRunOut(machine_session, {kBookPath});
  EXPECT_TRUE(ShowsTitleScreen(screen)) << screen.Dump();
  EXPECT_NE(screen.RowText(2).find("The Test Book"), std::string::npos);
  EXPECT_EQ(screen.At(31, 8).character, 218);  // the menu's top border on row 8
  EXPECT_EQ(MenuRow(screen, 9), "Chapter 1");
  // Rows 9 to 18 hold ten items, so the last two of the twelve chapters are out of view until the
  // list scrolls.
  EXPECT_EQ(MenuRow(screen, 18), "Chapter 10");
  EXPECT_TRUE(Highlighted(screen, 9));
}

TEST(ChapterMenu, ComesBackWithTheSameHighlightedAndTopChapter) {
  sim_test::SimSession before_machine_session;
  SimMachine& before_machine = before_machine_session.machine;
  AddBook(before_machine, Source(12));
  before_machine.PushExtended(79);  // End: chapter 12, chapters 3 to 12 shown
  before_machine.PushExtended(72);  // Up: chapter 11
  const TextMemory before = ScreenWhenKeysRunOut(before_machine_session, {kBookPath});

  sim_test::SimSession machine_session;
  SimMachine& machine = machine_session.machine;
  AddBook(machine, Source(12));
  machine.PushExtended(79);
  machine.PushExtended(72);
  machine.PushKey(13);  // open chapter 11
  machine.PushKey(27);  // leave it
  const TextMemory after = ScreenWhenKeysRunOut(machine_session, {kBookPath});
  EXPECT_EQ(MenuRow(after, 9), "Chapter 3") << after.Dump();
  // Chapter 3 stands on row 9, so chapter 11 is on row 9 + (11 - 3) = 17.
  EXPECT_TRUE(Highlighted(after, 17));
  EXPECT_EQ(after, before) << after.Dump() << before.Dump();
}

TEST(ChapterMenu, LeavingTheMenuGivesItsScreenSlotBack) {
  sim_test::SimSession session;
  AddBook(session.machine, Source(3));
  session.machine.PushKey(13);  // open chapter 1
  session.machine.PushKey(27);  // leave it
  session.machine.PushKey(27);  // leave the menu
  // Stays false unless RestoreScreen throws, so a slot that is still filled fails the check after
  // the run.
  bool slot_empty = false;
  session.RunBody({kBookPath}, [&](app::Program& program) {
    // The menu is handed program.book, so the book has to be opened first. The three queued keys
    // are then used up inside RunChapterMenu, which must return before the slot can be examined.
    book::OpenBook(program.session, program.book, program.BookPath());
    RunChapterMenu(program.session, program.book, program.bookmarks, program.dictionary,
                   program.picker, program.commands);
    try {
      program.toolkit.RestoreScreen(1);
    } catch (const std::logic_error&) {
      slot_empty = true;
    }
  });
  EXPECT_TRUE(slot_empty);
}

TEST(ChapterMenu, OpensThePickedChapterAndEscLeavesTheMenu) {
  sim_test::SimSession machine_session;
  SimMachine& machine = machine_session.machine;
  AddBook(machine, Source(3));
  machine.PushExtended(80);  // chapter 2
  machine.PushKey(13);
  const TextMemory reading = ScreenWhenKeysRunOut(machine_session, {kBookPath});
  EXPECT_EQ(reading.RowText(1).substr(0, 17), "Text of chapter 2") << reading.Dump();

  sim_test::SimSession leaving_session;
  SimMachine& leaving = leaving_session.machine;
  AddBook(leaving, Source(3));
  // The right button's press and release are the whole script, so an exit code of 0 means the menu
  // ended on them without asking for more input.
  leaving.PushPress(platform::MouseButton::Right);
  leaving.PushRelease(platform::MouseButton::Right);
  leaving.SetMousePresent(true);
  EXPECT_EQ(leaving_session.Run({kBookPath}), 0);
}

TEST(ChapterMenu, DirectOpenShowsNoTitleScreenAndEndsWithTheChapter) {
  sim_test::SimSession machine_session;
  SimMachine& machine = machine_session.machine;
  AddBook(machine, Source(3));
  const TextMemory reading = ScreenWhenKeysRunOut(machine_session, {kBookPath, "3"});
  EXPECT_EQ(reading.RowText(1).substr(0, 17), "Text of chapter 3") << reading.Dump();
  // The same prompt is looked for as in the menu tests, so a title screen left showing under a
  // directly opened chapter would be caught.
  EXPECT_FALSE(ShowsTitleScreen(reading));

  // Leaving the chapter ends the program: no menu waits for another key.
  sim_test::SimSession leaving_session;
  SimMachine& leaving = leaving_session.machine;
  AddBook(leaving, Source(3));
  leaving.PushKey(27);
  EXPECT_EQ(leaving_session.Run({kBookPath, "3"}), 0);
}

TEST(ChapterMenu, HelpColoursComeFromTheHeaderInTheMenuAndFromTheChapterWhenDirect) {
  // The two expected attributes are 14 + 80 = 94 and 15 + 32 = 47, so colours taken from the wrong
  // source cannot pass.
  const std::uint8_t header_help = 14 + 16 * 5;
  const std::uint8_t chapter_status = 15 + 16 * 2;

  sim_test::SimSession from_menu_session;
  SimMachine& from_menu = from_menu_session.machine;
  AddBook(from_menu, Source(3));
  from_menu.PushKey(13);
  from_menu.PushExtended(59);  // F1
  const TextMemory menu_help = ScreenWhenKeysRunOut(from_menu_session, {kBookPath});
  EXPECT_EQ(menu_help.At(17, 7).character, 201) << menu_help.Dump();
  // The corner character is checked first, so that a missing help box is not mistaken for a wrong
  // colour.
  EXPECT_EQ(menu_help.At(17, 7).attribute, header_help);

  sim_test::SimSession direct_session;
  SimMachine& direct = direct_session.machine;
  AddBook(direct, Source(3));
  direct.PushExtended(59);
  const TextMemory direct_help = ScreenWhenKeysRunOut(direct_session, {kBookPath, "1"});
  EXPECT_EQ(direct_help.At(17, 7).character, 201) << direct_help.Dump();
  EXPECT_EQ(direct_help.At(17, 7).attribute, chapter_status);
}

TEST(ChapterMenu, CommandChapterRunsNoViewerAndTheMenuComesBack) {
  const maker::BookSource source = Source(3, {{2, "# PROG.EXE"}, {3, " #not a command"}});
  sim_test::SimSession machine_session;
  SimMachine& machine = machine_session.machine;
  AddBook(machine, source);
  machine.PushExtended(80);
  // The reference is the menu with chapter 2 highlighted, taken before Enter is pressed.
  const TextMemory before = ScreenWhenKeysRunOut(machine_session, {kBookPath});

  sim_test::SimSession command_session;
  SimMachine& command = command_session.machine;
  AddBook(command, source);
  command.PushExtended(80);
  command.PushKey(13);  // chapter 2 is a command: straight back to the menu
  const TextMemory after = ScreenWhenKeysRunOut(command_session, {kBookPath});
  // Had a viewer opened, it would have been waiting when the script ran out, and its text would be
  // on the screen instead of the menu.
  EXPECT_EQ(after, before) << after.Dump();

  // A line starting with a blank and then "#" is read like any other.
  sim_test::SimSession ordinary_session;
  SimMachine& ordinary = ordinary_session.machine;
  AddBook(ordinary, source);
  ordinary.PushExtended(80);
  ordinary.PushExtended(80);
  ordinary.PushKey(13);
  const TextMemory reading = ScreenWhenKeysRunOut(ordinary_session, {kBookPath});
  EXPECT_EQ(reading.RowText(1).substr(0, 15), " #not a command") << reading.Dump();
}

TEST(ChapterMenu, MenuPlacementAndColoursComeFromTheHeader) {
  // The settings are chosen so that the four attributes checked below all differ: 10 for the box,
  // 113 for the highlight, 108 for the first letter and 99 for the rest of an item.
  maker::BookSource source = Source(3);
  source.menuLeft = 5;
  source.menuTop = 12;
  source.menuBoxStyle = 2;
  source.menuBoxFg = 10;
  source.menuBoxBg = 0;
  source.menuItemFg = 3;
  source.menuItemBg = 6;
  source.menuSelectFg = 1;
  source.menuSelectBg = 7;
  source.menuLetterFg = 12;
  sim_test::SimSession machine_session;
  SimMachine& machine = machine_session.machine;
  AddBook(machine, source);
  const TextMemory s = ScreenWhenKeysRunOut(machine_session, {kBookPath});
  // Width 10 ("Chapter 1" + 1): box from column 5 to 20, rows 12 to 16.
  EXPECT_EQ(s.At(5, 12).character, 201) << s.Dump();
  // Three items and two borders make five rows, 12 to 16; a width of 10 plus 6 makes 16 columns, 5
  // to 20.
  EXPECT_EQ(s.At(20, 16).character, 188);
  EXPECT_EQ(s.At(5, 12).attribute, 10);
  EXPECT_EQ(s.At(6, 13).attribute, 1 + 16 * 7);   // chapter 1 highlighted
  EXPECT_EQ(s.At(9, 14).attribute, 12 + 16 * 6);  // "C" of chapter 2
  EXPECT_EQ(s.At(10, 14).attribute, 3 + 16 * 6);
}

TEST(ChapterMenu, AMenuPlacedOffTheScreenIsHeldOnIt) {
  maker::BookSource source = Source(3);
  source.menuLeft = 200;
  source.menuTop = 40;
  sim_test::SimSession session;
  AddBook(session.machine, source);
  // Only one item row fits, so moving to chapter 2 has to scroll the list; opening it shows that
  // the cramped menu still picks correctly.
  session.machine.PushExtended(80);
  session.machine.PushKey(13);
  const TextMemory s = ScreenWhenKeysRunOut(session, {kBookPath});
  EXPECT_EQ(s.RowText(1).substr(0, 17), "Text of chapter 2") << s.Dump();

  sim_test::SimSession menu_session;
  AddBook(menu_session.machine, source);
  const TextMemory menu = ScreenWhenKeysRunOut(menu_session, {kBookPath});
  // Width 10: the box takes columns 65 to 80 and its one item row sits above row 25.
  EXPECT_EQ(menu.At(65, 23).character, 218) << menu.Dump();
  // The left edge 200 is pulled back to 80 - 16 + 1 = 65, and the bottom border lands on the last
  // row.
  EXPECT_EQ(menu.At(80, 25).character, 217);
  EXPECT_EQ(menu.At(66, 24).character, 16);
}

}  // namespace
}  // namespace menu
