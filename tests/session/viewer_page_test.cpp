// The page viewer on small books: the window size, the counter, scrolling keys, leaving keys,
// drawing only when the top line changes, and the keys that do nothing here.
#include <gtest/gtest.h>

#include <functional>

#include "maker/dictionary_source.h"
#include "support/book_fixture.h"
#include "tests/session/viewer_session.h"

namespace {

using platform::MouseButton;
using platform::MouseDirection;
using platform::sim::SimMachine;
using namespace viewer_test;

TEST(PageViewer, TenLineChapterShowsTenRowsAndNeverScrolls) {
  SimMachine machine;
  InstallBook(machine, OneChapterBook(NumberedLines(10)));
  machine.PushExtended(scan::kDown);
  machine.PushExtended(scan::kPgDn);
  machine.PushExtended(scan::kEnd);
  machine.PushMove(MouseDirection::Down);
  // RunReader gives an optional, and this tests only whether it holds a value. An empty one means
  // the script ran out with the reader still waiting, so the screen is that moment; an exit, even
  // with code 0, fails here.
  ASSERT_FALSE(RunReader(machine)) << machine.Dump();

  for (int row = 1; row <= 10; ++row)
    EXPECT_EQ(machine.RowText(row), Padded("Line " + std::to_string(row))) << row;
  for (int row = 11; row <= 24; ++row) {
    EXPECT_EQ(machine.RowText(row), Padded("")) << row;
    // Blank text alone could be a row that was not painted; the attribute shows that the rows
    // below the last line have the page's colour too.
    EXPECT_EQ(machine.Text().At(40, row).attribute, kTextAttr) << row;
  }
  EXPECT_EQ(ShownCounter(machine), "1/10");
}

TEST(PageViewer, EmptyChapterDrawsNothingAndCountsOneOverZero) {
  SimMachine machine;
  InstallBook(machine, OneChapterBook({}));
  machine.PushExtended(scan::kPgDn);
  ASSERT_FALSE(RunReader(machine)) << machine.Dump();
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(machine.RowText(row), Padded("")) << row;
  EXPECT_EQ(machine.Text().At(1, 1).attribute, kTextAttr);
  // The top line stays 1 even with no lines to show, and PgDn must not move it, so the counter
  // reads 1 over a count of 0.
  EXPECT_EQ(ShownCounter(machine), "1/0");
}

// A book from elsewhere may store more lines than the 790 a chapter holds: the reader keeps the
// first 790 and never writes past them.
TEST(PageViewer, AStreamOfMoreThan790LinesIsCutTo790) {
  std::vector<std::uint8_t> file = maker::BuildBook(
      OneChapterBook(std::vector<std::string>(790, "ab")), maker::MinimalDosStub());
  // The one chapter's entry sits 9 bytes into the data; its text runs up to the trailer.
  const std::size_t entry_at = sim_test::kDataStart + 9;
  // Two bytes, low one first: 0x34 then 0x12 would give 0x1234. The same goes for the length at 70
  // and 71.
  const std::size_t data_offset = file[entry_at + 66] | file[entry_at + 67] << 8;
  const std::size_t data_length = file[entry_at + 70] | file[entry_at + 71] << 8;
  // Guards the fixed positions above: if the book layout changes, the test stops here instead of
  // patching the wrong bytes. It also proves that the end of the text is the place to insert.
  ASSERT_EQ(data_offset + data_length, file.size() - maker::kTrailerBytes);
  // Each 3 bytes hold two lines "ab": repeating the last 3 ten times stores 20 lines more.
  const std::vector<std::uint8_t> two_lines(file.begin() + data_offset + data_length - 3,
                                            file.begin() + data_offset + data_length);
  // The insert position is worked out from file.begin() on each pass, because an insert may
  // invalidate earlier iterators. The inserted bytes come from a separate copy, as a vector may
  // not insert a range of itself.
  for (int i = 0; i < 10; ++i)
    file.insert(file.begin() + data_offset + data_length, two_lines.begin(), two_lines.end());
  // Ten inserts of 3 bytes add 30 to the stored length; without this the entry would still
  // describe the 790 lines, and the extra 20 would not belong to the chapter.
  sim_test::PutLe16(file, entry_at + 70, static_cast<std::uint16_t>(data_length + 30));
  // Has to follow the last change to the file, so that the stored sum fits the bytes the reader is
  // given.
  sim_test::Reseal(file);

  SimMachine machine;
  machine.AddFile(kBookPath, file);
  machine.PushExtended(scan::kEnd);
  ASSERT_FALSE(RunReader(machine)) << machine.Dump();
  // The last page starts at 790 - 23 = 767. Had all 810 stored lines been kept, End would show
  // 787/810.
  EXPECT_EQ(machine.RowText(25).substr(6, 7), "767/790") << machine.Dump();
  EXPECT_EQ(machine.RowText(24), Padded("ab"));
}

// One row of the scroll table: the keys are queued before the reader starts, and top is the line
// expected in row 1 once they are used up.
struct ScrollCase {
  const char* name;
  std::function<void(SimMachine&)> keys;
  int top;
};

// The window has 24 rows, so a page is 24 lines and the last possible top of 100 lines is 100 - 23
// = 77. Tops beyond either end are held at 1 or 77.
TEST(PageViewer, ScrollKeysInAHundredLineChapter) {
  const ScrollCase cases[] = {
      {"End", [](SimMachine& m) { m.PushExtended(scan::kEnd); }, 77},
      {"PgDn", [](SimMachine& m) { m.PushExtended(scan::kPgDn); }, 25},
      {"PgDn from 70",
       [](SimMachine& m) {
         // A full page from 70 would give 94, which is past the last top, so 77 is expected.
         GoToLine(m, "70");
         m.PushExtended(scan::kPgDn);
       },
       77},
      {"PgUp from 10",
       [](SimMachine& m) {
         // 10 - 24 is below the first line, so the top stops at 1; the next case, 30 - 24 = 6, has
         // room for the full page.
         GoToLine(m, "10");
         m.PushExtended(scan::kPgUp);
       },
       1},
      {"PgUp from 30",
       [](SimMachine& m) {
         GoToLine(m, "30");
         m.PushExtended(scan::kPgUp);
       },
       6},
      {"End then Home",
       [](SimMachine& m) {
         m.PushExtended(scan::kEnd);
         m.PushExtended(scan::kHome);
       },
       1},
      {"Down Down Up",
       [](SimMachine& m) {
         m.PushExtended(scan::kDown);
         m.PushExtended(scan::kDown);
         m.PushExtended(scan::kUp);
       },
       2},
      {"mouse down twice, up once",
       [](SimMachine& m) {
         m.PushMove(MouseDirection::Down);
         m.PushMove(MouseDirection::Down);
         m.PushMove(MouseDirection::Up);
       },
       2},
      {"Up on line 1", [](SimMachine& m) { m.PushExtended(scan::kUp); }, 1},
      {"Down on the last page",
       [](SimMachine& m) {
         m.PushExtended(scan::kEnd);
         m.PushExtended(scan::kDown);
       },
       77},
      {"sideways moves and the left button do nothing",
       [](SimMachine& m) {
         m.PushExtended(scan::kDown);
         m.PushMove(MouseDirection::Left);
         m.PushMove(MouseDirection::Right);
         m.PushClick(MouseButton::Left);
       },
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimMachine machine;
    InstallBook(machine, OneChapterBook(NumberedLines(100)));
    c.keys(machine);
    ASSERT_FALSE(RunReader(machine)) << machine.Dump();
    EXPECT_EQ(ShownTop(machine), c.top) << machine.Dump();
    EXPECT_EQ(machine.RowText(24), Padded("Line " + std::to_string(c.top + 23)));
    EXPECT_EQ(ShownCounter(machine), std::to_string(c.top) + "/100");
  }
}

// A match highlight lasts until the window is drawn again, so it shows whether a key redrew.
TEST(PageViewer, KeysThatCannotMoveTheWindowDoNotRedrawIt) {
  struct Case {
    const char* name;
    const char* find;
    int match_row;
    std::uint8_t scan;
  };
  const Case cases[] = {
      {"Up on line 1", "Line 1", 1, scan::kUp},
      {"Down on the last page", "Line 100", 24, scan::kDown},
      {"PgDn on the last page", "Line 100", 24, scan::kPgDn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimMachine machine;
    InstallBook(machine, OneChapterBook(NumberedLines(100)));
    Find(machine, c.find);
    machine.PushExtended(c.scan);
    ASSERT_FALSE(RunReader(machine)) << machine.Dump();
    // Column 1 is enough, since the text searched for starts its line.
    EXPECT_EQ(machine.Text().At(1, c.match_row).attribute, kMatchAttr) << machine.Dump();
  }
  // And a key that does move it takes the highlight away.
  SimMachine machine;
  InstallBook(machine, OneChapterBook(NumberedLines(100)));
  Find(machine, "Line 1");
  machine.PushExtended(scan::kDown);
  // Up brings the top back to 1, so row 1 holds the matched line again and its plain colour can
  // come only from drawing the window anew.
  machine.PushExtended(scan::kUp);
  ASSERT_FALSE(RunReader(machine));
  EXPECT_EQ(machine.Text().At(1, 1).attribute, kTextAttr) << machine.Dump();
}

TEST(PageViewer, EscQAndTheRightButtonLeaveTheChapter) {
  const std::function<void(SimMachine&)> leaving[] = {
      [](SimMachine& m) { m.PushKey(27); },
      [](SimMachine& m) { m.PushKey('Q'); },
      [](SimMachine& m) { m.PushKey('q'); },
      [](SimMachine& m) { m.PushClick(MouseButton::Right); },
  };
  for (std::size_t i = 0; i < std::size(leaving); ++i) {
    SCOPED_TRACE(i);
    SimMachine machine;
    InstallBook(machine, OneChapterBook(NumberedLines(30)));
    leaving[i](machine);
    // Compares with a real 0: an empty optional, meaning the reader was still waiting, fails here.
    // In a one-chapter book leaving the chapter also ends the program.
    EXPECT_EQ(RunReader(machine), 0) << machine.Dump();
  }
}

// Told to end (the terminal closed) while reading or in one of the viewer's prompts: it leaves
// as on Esc and keeps the place.
TEST(PageViewer, TerminateLeavesAndKeepsThePlace) {
  const struct {
    const char* name;
    std::function<void(SimMachine&)> keys;
  } cases[] = {
      {"reading", [](SimMachine&) {}},
      {"typing a search text",
       [](SimMachine& m) {
         // No Enter follows the typed text, so the end request arrives while the prompt is still
         // open; the same holds for the line number below.
         m.PushKey('F');
         m.Type("ap");
       }},
      {"typing a line number",
       [](SimMachine& m) {
         m.PushKey('G');
         m.Type("7");
       }},
      {"in the help box", [](SimMachine& m) { m.PushExtended(scan::kF1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimMachine machine;
    InstallBook(machine, OneChapterBook(NumberedLines(100)));
    // Moves the top to 1 + 24 = 25, so the place checked below differs from where a chapter
    // starts. The unfinished "7" of the line prompt must not replace it.
    machine.PushExtended(scan::kPgDn);
    c.keys(machine);
    machine.PushTerminate();
    EXPECT_EQ(RunReader(machine), 0) << machine.Dump();
    const auto bytes = machine.FileBytes(kBookmarkPath);
    // An assertion and not an expectation, because the next checks index into these bytes.
    ASSERT_EQ(bytes.size(), 500u);
    EXPECT_EQ(bytes[0], 25);
    EXPECT_EQ(bytes[1], 0);
  }
}

// Whatever a key does without a dictionary, without hyperwords or without printing, the screen
// stays exactly as it was.
TEST(PageViewer, KeysThatDoNotApplyChangeNothing) {
  const std::vector<std::uint8_t> dictionary =
      maker::CompileDictionary("@ Apple\nA round fruit.\n", "words.txt");
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    bool with_dictionary;
    bool printing;
    std::function<void(SimMachine&)> key;
  };
  const Case cases[] = {
      {"H with a dictionary but no hyperword", NumberedLines(30), true, true,
       [](SimMachine& m) { m.PushKey('H'); }},
      {"h with hyperwords but no dictionary",
       {"see |Apple| now"},
       false,
       true,
       [](SimMachine& m) { m.PushKey('h'); }},
      {"P without printing", NumberedLines(30), false, false,
       [](SimMachine& m) { m.PushKey('P'); }},
      {"Alt-P without printing", NumberedLines(30), false, false,
       [](SimMachine& m) { m.PushKey(0, scan::kAltP); }},
      {"Alt-D without printing", NumberedLines(30), false, false,
       [](SimMachine& m) { m.PushKey(0, scan::kAltD); }},
      {"M without printing", NumberedLines(30), false, false,
       [](SimMachine& m) { m.PushKey('M'); }},
      {"a letter the viewer does not know", NumberedLines(30), true, true,
       [](SimMachine& m) { m.PushKey('z'); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    maker::BookSource book = OneChapterBook(c.lines);
    // Set for each case, because the keys for printing and M are ignored only in a chapter that
    // does not allow printing.
    book.chapters[0].printEnabled = c.printing;
    if (c.with_dictionary) book.dictionary = dictionary;

    // The reference run has the same book and no key, so a difference between the two screens can
    // come only from the key.
    SimMachine before;
    InstallBook(before, book);
    ASSERT_FALSE(RunReader(before));

    SimMachine after;
    InstallBook(after, book);
    c.key(after);
    ASSERT_FALSE(RunReader(after));
    // Compares the whole screen, colours and row 25 included, so a message or a changed status
    // text would be noticed too.
    EXPECT_EQ(after.Text(), before.Text()) << after.Dump();
  }
}

// H with a hyperword on screen and a dictionary: the definition shows over the page, and the
// page comes back unchanged once it is closed.
TEST(PageViewer, HypertextLookUpGivesThePageBack) {
  // The bars mark Apple as a hyperword, and the dictionary below has an entry of that name for H
  // to find.
  maker::BookSource book = OneChapterBook({"see |Apple| now", "plain line"});
  book.dictionary = maker::CompileDictionary("@ Apple\nA round fruit.\n", "words.txt");

  SimMachine before;
  InstallBook(before, book);
  ASSERT_FALSE(RunReader(before));

  SimMachine during;
  InstallBook(during, book);
  during.PushKey('H');
  // The script ends right after H, so the run stops with the definition still open and the dump
  // can show it.
  ASSERT_FALSE(RunReader(during));
  EXPECT_NE(during.Dump().find("A round fruit."), std::string::npos) << during.Dump();

  SimMachine after;
  InstallBook(after, book);
  after.PushKey('H');
  // The blank is the key that closes the definition; only then can the screen match the run
  // without H.
  after.PushKey(' ');
  ASSERT_FALSE(RunReader(after));
  EXPECT_EQ(after.Text(), before.Text()) << after.Dump();
}

}  // namespace
