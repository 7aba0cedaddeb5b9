// The hypertext look-up on the sim machine: a small book with a dictionary, the hyperwords of a
// screen, and what the reader sees at the moment the next key is wanted.
#include "viewer/hypertext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/run_program.h"
#include "book/open_book.h"
#include "maker/book_source.h"
#include "maker/dictionary_source.h"
#include "platform/sim/sim_machine.h"
#include "support/sim_session.h"
#include "viewer/dictionary.h"

namespace viewer {
namespace {

using platform::TextMemory;
using platform::sim::ScriptExhausted;
using platform::sim::SimMachine;
namespace k = screen::key;

// Serves both as the name of the file put on the sim machine and as the argument given to the
// program, so the two must stay equal.
constexpr char kBookPath[] = "C:\\GUIDE.EXE";
// Foreground in the low four bits, background in the next: 14 + 16 * 1 = 30. It has to match the
// colour line at the head of kDictionary, since the corner checks compare it.
constexpr std::uint8_t kWindowAttr = 14 + 16 * 1;  // "window yellow on blue"
// The first line sets the window colours, "@ " opens an entry, and the lines up to the next "@ "
// are its definition. Expected window positions are worked out from these texts, so a changed line
// length or count moves the borders in several tests.
constexpr char kDictionary[] =
    "window yellow on blue\n"
    "@ Apple\nA round fruit.\nIt grows on trees.\n"
    "@ Pear\nA pear.\n"
    "@ Spaced\nfirst\nsecond\nthird\n \n \n"
    "@ Blank\n \n \n"
    "@ Wide\n" /* 78 characters */
    "012345678901234567890123456789012345678901234567890123456789012345678901234567\n"
    "@ Run\nplain text\n # RIVUDA,SHOW.PIC\nmore text\nlast\n"
    "@ Plain\n # EDIT NOTES\n"
    "@ Short\n #X\n"
    "@ Marks\na |b| ~| `c` d\n";

// The default line puts Apple between bars, which makes it a hyperword on the page. An empty
// `dictionary` gives a book without one.
std::vector<std::uint8_t> BookBytes(const std::vector<std::uint8_t>& dictionary,
                                    const std::vector<std::string>& lines = {"see |Apple| now"}) {
  maker::BookSource source;
  source.AddChapter("Guide", lines);
  source.dictionary = dictionary;
  return maker::BuildBook(source, maker::MinimalDosStub());
}

std::vector<std::uint8_t> Dictionary(const std::string& text = kDictionary) {
  return maker::CompileDictionary(text, "dictionary.txt");
}

// Everything a test checks after a look-up. The screen and settings are copies taken while the
// program was still running, because its own toolkit and picker are out of reach once RunProgram
// has returned.
struct Look {
  SimMachine machine;
  ViewerState state;
  bool keysRanOut = false;  // the look-up was still waiting for a key when the script ended
  TextMemory screen;        // at that moment, or when the look-up returned
  std::string messageRow;   // row 19, where the message bar shows its text
  int exitCode = 0;
  screen::PickerSettings settings;  // after the look-up
};

// Opens the book and runs one look-up over `words` with the keys `keys` scripted.
void LookUp(Look& look, const std::vector<std::string>& words,
            const std::function<void(SimMachine&)>& keys,
            const std::vector<std::uint8_t>& book = BookBytes(Dictionary()),
            const std::function<void(app::Program&)>& before = {}) {
  // The book and the whole key script must be in place before the program starts, because the
  // look-up takes its keys while RunProgram runs.
  look.machine.AddFile(kBookPath, book);
  keys(look.machine);
  // Hyperwords are counted from 1: the count is raised first, so the first word goes to slot 1.
  for (const std::string& word : words) look.state.hyperwords[++look.state.hyperwordCount] = word;
  look.exitCode = app::RunProgram(look.machine, {kBookPath}, [&](app::Program& program) {
    // The book has to be open before `before` and the look-up run. `before` therefore sees the
    // screen exactly as the look-up finds it.
    book::OpenBook(program.session, program.book, program.BookPath());
    if (before) before(program);
    try {
      RunHypertext(program.session, program.book, program.dictionary, program.picker,
                   program.commands, look.state);
    } catch (const ScriptExhausted&) {
      // Caught inside the body, so the program is still alive and the lines below can copy the
      // screen as it stood at the unanswered wait.
      look.keysRanOut = true;
    }
    look.screen = program.toolkit.text();
    look.settings = program.picker.settings;
  });
  look.messageRow = look.screen.RowText(19);
}

// The text of `rows` rows of the window whose top border is at `top`, from column left + 2.
std::string WindowRow(const TextMemory& screen, int left, int row, int length) {
  // One screen row is read. RowText holds one byte for each column, counted from 0, while columns
  // count from 1: with left 28 the text starts at index 29, which is column 30.
  return screen.RowText(row).substr(static_cast<std::size_t>(left + 1),
                                    static_cast<std::size_t>(length));
}

// The row of the picker whose item is highlighted (marked with the left marker), or 0.
int HighlightedRow(const TextMemory& screen) {
  // RowText gives the raw character codes, so the marker is looked for as byte 0x10. Dump gives
  // UTF-8, where the same search would need other bytes.
  for (int row = 1; row <= platform::kRows; ++row) {
    if (screen.RowText(row).find('\x10') != std::string::npos) return row;
  }
  return 0;
}

// Takes the text between the two markers, with its padding: items are filled to the widest one and
// followed by a blank. Next to Word11, Pear comes back as "Pear" and three blanks. Empty when
// nothing is highlighted.
std::string HighlightedItem(const TextMemory& screen) {
  const int row = HighlightedRow(screen);
  if (row == 0) return {};
  std::string text = screen.RowText(row);
  // The item starts three places after the left marker: the marker itself and two more columns are
  // skipped.
  const auto start = text.find('\x10') + 3;
  return text.substr(start, text.find('\x11') - start);
}

// Character and colour must both match, so a window drawn in other colours than the dictionary's
// fails too. The callers pass 201 for the top left corner and 188 for the bottom right one.
bool IsDoubleCorner(const TextMemory& screen, int column, int row, std::uint8_t corner) {
  return screen.At(column, row).character == corner &&
         screen.At(column, row).attribute == kWindowAttr;
}

// The word is given in lower case and the entry is "Apple", so this also covers a look-up that
// ignores case.
TEST(Hypertext, OneHyperwordShowsItsDefinitionAtOnce) {
  Look look;
  LookUp(look, {"apple"}, [](SimMachine&) {});
  // With no key scripted, running out of keys is the expected end: it shows that the window is up
  // and waiting.
  ASSERT_TRUE(look.keysRanOut);
  // Two lines of at most 18 characters: left (80-18)/2-3 = 28, right 49, top 11, bottom 14.
  EXPECT_TRUE(IsDoubleCorner(look.screen, 28, 11, 201)) << look.screen.Dump();
  EXPECT_TRUE(IsDoubleCorner(look.screen, 49, 14, 188)) << look.screen.Dump();
  // The shorter line is filled with blanks to the width of the longest, here from 14 characters to
  // 18.
  EXPECT_EQ(WindowRow(look.screen, 28, 12, 18), "A round fruit.    ");
  EXPECT_EQ(WindowRow(look.screen, 28, 13, 18), "It grows on trees.");
  EXPECT_EQ(look.screen.At(30, 12).attribute, kWindowAttr);
  EXPECT_EQ(HighlightedRow(look.screen), 0) << "no list for one hyperword";
}

TEST(Hypertext, TheKeyThatClosesTheWindowEndsASingleLookUp) {
  Look look;
  const std::vector<std::uint8_t> book = BookBytes(Dictionary());
  TextMemory before;
  // `before` is filled after the book is opened and ahead of the look-up, so equality below means
  // that closing the window put back all it had covered.
  LookUp(
      look, {"Apple"}, [](SimMachine& m) { m.PushKey('x'); }, book,
      [&](app::Program& program) { before = program.toolkit.text(); });
  EXPECT_FALSE(look.keysRanOut);
  EXPECT_EQ(look.screen, before) << look.screen.Dump();
  // The first list switches toggling off, so a setting that is still on proves that no list came
  // up.
  EXPECT_TRUE(look.settings.toggleAllowed) << "no list was shown";
}

TEST(Hypertext, AMissingWordIsReportedFromTheSinglePathAndFromTheList) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"Banana"}, std::vector<std::string>{"Apple", "Banana"}}) {
    Look look;
    LookUp(look, words, [&](SimMachine& m) {
      // One word goes straight to its definition. Two words bring up the list first, which needs
      // Down and Enter to reach Banana.
      if (words.size() > 1) m.PushExtended(80);  // Down to Banana
      if (words.size() > 1) m.PushKey(k::kEnter);
    });
    ASSERT_TRUE(look.keysRanOut);
    EXPECT_NE(look.messageRow.find("That word is not defined."), std::string::npos)
        << look.screen.Dump();
  }
}

TEST(Hypertext, AMissingWordEndsTheLookUpAfterItsMessage) {
  Look look;
  LookUp(look, {"Apple", "Banana"}, [](SimMachine& m) {
    m.PushExtended(80);
    m.PushKey(k::kEnter);
    m.PushKey('x');  // closes the message; no list follows
  });
  // Had the list come back, as it does after a definition, it would have waited for a key with the
  // script empty, and keysRanOut would be true.
  EXPECT_FALSE(look.keysRanOut);
}

TEST(Hypertext, EqualHyperwordsMakeAListOfOne) {
  Look look;
  LookUp(look, {"Pear", "Pear"}, [](SimMachine&) {});
  ASSERT_TRUE(look.keysRanOut);
  // The look-up merges equal words in the state itself, from 2 to 1. The list is still shown,
  // because the direct path is for a look-up that starts with one word.
  EXPECT_EQ(look.state.hyperwordCount, 1);
  // One item: the box is rows 7 to 9.
  EXPECT_EQ(HighlightedRow(look.screen), 8) << look.screen.Dump();
  EXPECT_EQ(HighlightedItem(look.screen), "Pear ");
  EXPECT_EQ(look.screen.At(40, 9).character, 196) << "bottom border right under the item";
}

TEST(Hypertext, TheSameWordInTwoCasesStaysTwiceAndFindsOneEntry) {
  for (int pick = 0; pick < 2; ++pick) {
    Look look;
    LookUp(look, {"Apple", "Pear", "apple", "Apple"}, [&](SimMachine& m) {
      // No Down picks "Apple" in place 1, two pick "apple" in place 3. Both must lead to the same
      // entry.
      for (int i = 0; i < pick * 2; ++i) m.PushExtended(80);
      m.PushKey(k::kEnter);
    });
    ASSERT_TRUE(look.keysRanOut);
    // Only the exact repeat is dropped, so 4 words become 3, in the order in which they first
    // appeared.
    EXPECT_EQ(look.state.hyperwordCount, 3);
    EXPECT_EQ(look.state.hyperwords[1], "Apple");
    EXPECT_EQ(look.state.hyperwords[2], "Pear");
    EXPECT_EQ(look.state.hyperwords[3], "apple");
    EXPECT_NE(look.screen.RowText(12).find("A round fruit."), std::string::npos)
        << "pick " << pick << "\n"
        << look.screen.Dump();
  }
}

TEST(Hypertext, OfTwoEntriesDifferingInCaseTheLaterWins) {
  Look look;
  LookUp(
      look, {"apple"}, [](SimMachine&) {},
      BookBytes(Dictionary("@ Apple\nthe first\n@ APPLE\nthe second\n@ Pear\nx\n")));
  // The Pear entry stands behind both matches, so "the second" is found as the later match and not
  // merely as the last entry. This dictionary has no colour line, so the checks look at text
  // alone.
  ASSERT_TRUE(look.keysRanOut);
  EXPECT_NE(look.screen.Dump().find("the second"), std::string::npos) << look.screen.Dump();
  EXPECT_EQ(look.screen.Dump().find("the first"), std::string::npos);
}

TEST(Hypertext, EscapeAndTheRightButtonLeaveTheListWithoutAMessage) {
  for (const bool button : {false, true}) {
    Look look;
    LookUp(look, {"Apple", "Pear"}, [&](SimMachine& m) {
      if (button) {
        m.PushClick(platform::MouseButton::Right);
      } else {
        m.PushKey(k::kEsc);
      }
    });
    // Nothing was scripted after the Esc or the click, so a list still open would have run out of
    // keys.
    EXPECT_FALSE(look.keysRanOut) << (button ? "right button" : "Esc");
    EXPECT_EQ(look.messageRow.find("not defined"), std::string::npos);
    EXPECT_FALSE(look.settings.toggleAllowed) << "toggling is off after the first list";
  }
}

TEST(Hypertext, TheListComesBackOnTheSameWordAndTop) {
  std::vector<std::string> words;
  // Twelve words against the ten rows of the list, so that End has to scroll and the top differs
  // from 1.
  for (int i = 1; i <= 11; ++i) words.push_back("Word" + std::to_string(i));
  words.push_back("Pear");
  Look look;
  LookUp(look, words, [](SimMachine& m) {
    m.PushExtended(79);  // End: Pear selected, items 3 to 12 shown
    m.PushKey(k::kEnter);
    m.PushKey('x');  // closes the window
  });
  ASSERT_TRUE(look.keysRanOut);
  EXPECT_EQ(HighlightedItem(look.screen), "Pear   ") << look.screen.Dump();
  // Item 3 stands on row 8, so item 12 stands on row 8 + 9 = 17.
  EXPECT_EQ(HighlightedRow(look.screen), 17) << "the last of ten rows: the top stayed at 3";
  EXPECT_NE(look.screen.RowText(8).find("Word3 "), std::string::npos) << look.screen.Dump();
}

TEST(Hypertext, ToggleKeysWorkInTheFirstListOnly) {
  Look look;
  LookUp(look, {"Pear", "Apple"}, [](SimMachine& m) {
    // This Space goes to the first list, where toggling is still allowed. Enter, 'x' and Down then
    // lead to Apple in the second list, where the other Space is pressed.
    m.PushKey(' ');
    m.PushKey(k::kEnter);
    m.PushKey('x');
    m.PushExtended(80);
    m.PushKey(' ');
  });
  ASSERT_TRUE(look.keysRanOut);
  // The second list starts afresh: no marks, and Space on Apple marks nothing.
  EXPECT_EQ(look.screen.Dump().find("\xE2\x88\x9A"), std::string::npos) << look.screen.Dump();
  EXPECT_EQ(HighlightedItem(look.screen), "Apple ");
}

// Geometry of the window for definitions of odd shapes.
TEST(Hypertext, WindowHeightAndWidthFollowTheDefinition) {
  // Expected borders. For a longest line of w characters, left is (80 - w) / 2 - 3 and right is
  // left + w + 3: "Spaced" has w = 6, giving 34 and 43. For "Wide" left would be -2, hence the
  // clamp. For n rows, top agrees with 12 - (n + 1) / 2 in whole numbers and bottom is top + n +
  // 1: 3 rows give 10 and 14.
  struct Case {
    std::string word;
    int left, top, right, bottom;
    std::string firstRow;
  };
  const Case cases[] = {
      {"Spaced", 34, 10, 43, 14, "first "},         // two trailing single spaces dropped: 3 rows
      {"Blank", 36, 11, 40, 13, " "},               // only single spaces: one blank row
      {"Wide", 1, 11, 80, 13, "0123456789"},        // 78 wide: clamped to columns 1 and 80
      {"Marks", 30, 11, 47, 13, "a |b| ~| `c` d"},  // bars and backquotes show as they stand
  };
  for (const Case& c : cases) {
    Look look;
    LookUp(look, {c.word}, [](SimMachine&) {});
    ASSERT_TRUE(look.keysRanOut) << c.word;
    const TextMemory& s = look.screen;
    EXPECT_TRUE(IsDoubleCorner(s, c.left, c.top, 201)) << c.word << "\n" << s.Dump();
    EXPECT_TRUE(IsDoubleCorner(s, c.right, c.bottom, 188)) << c.word << "\n" << s.Dump();
    // Compared over the length of firstRow alone, so "Wide" is checked by its first ten
    // characters.
    EXPECT_EQ(WindowRow(s, c.left, c.top + 1, static_cast<int>(c.firstRow.size())), c.firstRow)
        << c.word;
  }
}

// What one command look-up left behind, gathered inside the program body and checked after the
// run.
struct CommandRun {
  bool keysRanOut = false;
  bool screenUnchanged = false;
  bool slotDisposed = false;
  std::uint8_t attributeAfter = 0;
  std::uint8_t startAttribute = 0;
  std::vector<std::string> tails;  // what the interpreter was given, command by command
};

// A command definition looked up with the console colours set to white on magenta first; each
// command's child sets the video mode again, blanking the screen.
CommandRun RunCommandWord(const std::string& word) {
  SimMachine machine;
  machine.AddFile(kBookPath, BookBytes(Dictionary()));
  CommandRun run;
  // COMSPEC and the program added below must name the same path, or the sim has no interpreter to
  // start and no tail is recorded.
  machine.SetEnv("COMSPEC", "C:\\COMMAND.COM");
  // The child records its tail and then blanks the screen. Without that blanking, an unchanged
  // screen would say nothing about whether the look-up restores it.
  machine.simProcess().AddProgram("C:\\COMMAND.COM", [&, reset = machine.ChildResettingVideoMode()](
                                                         const platform::sim::ExecCall& call) {
    run.tails.push_back(call.tail);
    reset(call);
  });
  ViewerState state;
  state.hyperwords[1] = word;
  state.hyperwordCount = 1;
  app::RunProgram(machine, {kBookPath}, [&](app::Program& program) {
    book::OpenBook(program.session, program.book, program.BookPath());
    // 15 + 16 * 5 = 95. Set before the look-up, so that the colour found afterwards tells a reset
    // from colours left as they were.
    program.run_time.SetTextAttribute(15 + 16 * 5);
    const TextMemory before = program.toolkit.text();
    try {
      RunHypertext(program.session, program.book, program.dictionary, program.picker,
                   program.commands, state);
    } catch (const ScriptExhausted&) {
      run.keysRanOut = true;
    }
    // Compared before the slot is tried below, because a restore that succeeded could change the
    // screen.
    run.screenUnchanged = program.toolkit.text() == before;
    try {
      // Used as a probe: the logic_error means that screen slot 12 holds nothing any more, so the
      // look-up gave back what it had saved.
      program.toolkit.RestoreScreen(12);
    } catch (const std::logic_error&) {
      run.slotDisposed = true;
    }
    run.attributeAfter = program.run_time.TextAttribute();
    run.startAttribute = program.run_time.StartTextAttribute();
  });
  return run;
}

TEST(Hypertext, ACommandDefinitionRunsOnlyItsCommands) {
  // The comma in "RIVUDA,SHOW.PIC" turns into " /ZK  " in the tail. The character right after '#'
  // is not part of the command, so " #X" leaves an empty one and the tail is a bare "/c".
  const std::pair<const char*, const char*> commands[] = {
      {"Run", "/cRIVUDA /ZK  SHOW.PIC"}, {"Plain", "/cEDIT NOTES"}, {"Short", "/c"}};
  for (const auto& [word, tail] : commands) {
    const CommandRun run = RunCommandWord(word);
    // Comparing the whole list also proves that the plain lines around the command in "Run"
    // started nothing.
    EXPECT_EQ(run.tails, std::vector<std::string>{tail}) << word;
    EXPECT_FALSE(run.keysRanOut) << word << ": nothing of the definition waits for a key";
    EXPECT_TRUE(run.screenUnchanged) << word;
    EXPECT_TRUE(run.slotDisposed) << word;
  }
}

TEST(Hypertext, OnlyACommaCommandResetsTheConsoleColours) {
  const CommandRun comma = RunCommandWord("Run");
  // The comma form ends with the colours the program started with, the plain form with the 95 set
  // before the look-up.
  EXPECT_EQ(comma.attributeAfter, comma.startAttribute);
  const CommandRun plain = RunCommandWord("Plain");
  EXPECT_EQ(plain.attributeAfter, 15 + 16 * 5);
}

TEST(Hypertext, TheWorkAreasAreGivenBack) {
  SimMachine machine;
  machine.AddFile(kBookPath, BookBytes(Dictionary()));
  // Enter shows Apple, 'x' closes its window and Esc leaves the list that comes back. The script
  // must be exactly long enough, as nothing here catches ScriptExhausted.
  machine.PushKey(k::kEnter);
  machine.PushKey('x');
  machine.PushKey(k::kEsc);
  std::size_t free_before = 0;
  std::size_t held = 0;
  std::size_t free_after = 0;
  app::RunProgram(machine, {kBookPath}, [&](app::Program& program) {
    book::OpenBook(program.session, program.book, program.BookPath());
    // Measured once the book is open, so that memory taken for opening it does not count as held
    // by the look-up.
    free_before = program.run_time.heap().TotalFree();
    ViewerState state;
    state.hyperwords[1] = "Apple";
    state.hyperwords[2] = "Pear";
    state.hyperwordCount = 2;
    RunHypertext(program.session, program.book, program.dictionary, program.picker,
                 program.commands, state);
    held = free_before - program.run_time.heap().TotalFree();
    // RunHypertext leaves the dictionary index allocated, and its caller has to release it. Only
    // after this call must the free total be back at its first value.
    ReleaseDictionaryIndex(program.session, program.dictionary);
    free_after = program.run_time.heap().TotalFree();
  });
  EXPECT_GE(held, kIndexAreaBytes) << "the index area stays for the viewer to release";
  EXPECT_EQ(free_after, free_before);
}

// Index data beyond what the format allows: cut, never read past the work areas.
std::vector<std::uint8_t> Patched(const std::function<void(std::vector<std::uint8_t>&)>& patch,
                                  const std::string& text) {
  // The text is compiled properly first and single bytes are changed afterwards, so everything
  // outside the patch stays well formed.
  std::vector<std::uint8_t> block = Dictionary(text);
  patch(block);
  return block;
}

// Entries start right behind the header. The patches below count from here: the definition length
// is at +35 and +36, low byte first, and the line count at +37.
constexpr std::size_t kFirstEntry = book::kDictionaryHeaderBytes;

TEST(Hypertext, OutOfFormatEntriesAreCutToTheWorkAreas) {
  std::string many;
  // 1500 entries of one line each. The test looks up the last one, so an index cut too early would
  // miss it.
  for (int i = 1; i <= 1500; ++i)
    many += "@ W" + std::to_string(i) + "\nword " + std::to_string(i) + "\n";
  struct Case {
    std::string name;
    std::vector<std::uint8_t> block;
    std::string word;
    int top, bottom;  // rows of the window's borders
  };
  const Case cases[] = {
      {"wordCount 32767 over 1500 entries",
       Patched([](auto& b) { b[4] = 0xFF, b[5] = 0x7F; }, many), "W1500", 11, 13},
      {"lineCount 200", Patched([](auto& b) { b[kFirstEntry + 37] = 200; }, "@ A\none\ntwo\n"), "A",
       2, 22},
      {"definitionLength 3000",
       Patched(
           [](auto& b) {
             // 3000 is 0x0BB8, stored as 0xB8 and then 0x0B.
             b[kFirstEntry + 35] = 3000 & 0xFF, b[kFirstEntry + 36] = 3000 >> 8;
             // The block grows by as many bytes as the length claims, so the read stays inside the
             // file and the cut to the work area is what gets tested. A read past the end would
             // stop the program with a disk error instead.
             b.resize(b.size() + 3000, 0x11);
           },
           "@ A\none\n"),
       "A", 11, 13},
  };
  for (const Case& c : cases) {
    Look look;
    LookUp(
        look, {c.word}, [](SimMachine&) {}, BookBytes(c.block));
    ASSERT_TRUE(look.keysRanOut) << c.name << "\n" << look.screen.Dump();
    // Both stay 0 when no window is found, which matches no expected row. 0xC9 and 0xC8 are the
    // top left and bottom left corners as raw codes.
    int top = 0, bottom = 0;
    for (int row = 1; row <= platform::kRows; ++row) {
      const std::string text = look.screen.RowText(row);
      if (text.find('\xC9') != std::string::npos) top = row;
      if (text.find('\xC8') != std::string::npos) bottom = row;
    }
    // A line count of 200 is cut to what fits: borders on rows 2 and 22 leave 19 rows of text. The
    // other two cases keep their single row.
    EXPECT_EQ(top, c.top) << c.name << "\n" << look.screen.Dump();
    EXPECT_EQ(bottom, c.bottom) << c.name;
  }
}

TEST(Hypertext, ANegativeWordCountHoldsNoEntries) {
  // wordCount is signed: 0xFFFF is -1, not 65,535 entries to read.
  Look look;
  // Both bytes of the count are set. The result must be the ordinary message for a missing word,
  // not a read error.
  LookUp(
      look, {"A"}, [](SimMachine&) {},
      BookBytes(Patched([](auto& b) { b[4] = 0xFF, b[5] = 0xFF; }, "@ A\none\n")));
  ASSERT_TRUE(look.keysRanOut) << look.screen.Dump();
  EXPECT_NE(look.messageRow.find("That word is not defined."), std::string::npos)
      << look.screen.Dump();
}

TEST(Hypertext, ADictionaryPastTheEndOfTheFileEndsWithARunTimeError) {
  // The index claims 200 entries but the file ends after one.
  sim_test::SimSession session;
  session.machine.AddFile(kBookPath, BookBytes(Patched([](auto& b) { b[4] = 200; }, "@ A\none\n")));
  ViewerState state;
  state.hyperwords[1] = "A";
  state.hyperwordCount = 1;
  // Stays false when the run-time error leaves RunHypertext early, which shows that the look-up
  // did not carry on after the failed read.
  bool returned = false;
  session.RunBody({kBookPath}, [&](app::Program& program) {
    book::OpenBook(program.session, program.book, program.BookPath());
    RunHypertext(program.session, program.book, program.dictionary, program.picker,
                 program.commands, state);
    returned = true;
  });
  EXPECT_FALSE(returned);
  // No key is scripted in the first run, so the error report is left waiting and the text of that
  // wait holds the screen with its message.
  EXPECT_NE(session.exhaustedReason.find("Error: 100 - Disk read error"), std::string::npos)
      << session.exhaustedReason;
  session.machine.PushKey('x');  // the report waits for a key, then the program ends with 1
  // A fresh state, so that the second run does not depend on what the broken-off look-up left in
  // the first one.
  ViewerState again;
  again.hyperwords[1] = "A";
  again.hyperwordCount = 1;
  session.RunBody({kBookPath}, [&](app::Program& program) {
    book::OpenBook(program.session, program.book, program.BookPath());
    RunHypertext(program.session, program.book, program.dictionary, program.picker,
                 program.commands, again);
  });
  EXPECT_EQ(session.exitCode, 1);
}

// The screen when the reader, after H, is asked for the next key.
std::string ScreenAfterH(const std::vector<std::uint8_t>& book) {
  // Runs the whole program instead of a body of its own, so H passes through the viewer's own key
  // handling.
  sim_test::SimSession session;
  session.machine.AddFile(kBookPath, book);
  session.machine.PushKey('h');
  session.Run({kBookPath});
  // No exit code means that the program was still waiting for a key. The code is read for the
  // failure text alone, and that text is built only when there is one.
  EXPECT_FALSE(session.exitCode.has_value()) << *session.exitCode << session.machine.Dump();
  return session.exhaustedReason;
}

TEST(HypertextInTheViewer, HShowsTheDefinitionOfTheHyperwordOnScreen) {
  const std::string screen = ScreenAfterH(BookBytes(Dictionary()));
  // The 14 characters are filled to 18, with one blank inside each border. The text is UTF-8 here,
  // unlike the raw codes of RowText.
  EXPECT_NE(screen.find("║ A round fruit.     ║"), std::string::npos) << screen;
}

TEST(HypertextInTheViewer, HDoesNothingWithoutADictionaryOrAHyperword) {
  // The first book has the hyperword but no dictionary, the second has the dictionary but no bars
  // around Apple.
  for (const std::string& screen :
       {ScreenAfterH(BookBytes({})), ScreenAfterH(BookBytes(Dictionary(), {"see Apple now"}))}) {
    // Shows that the chapter is on the screen, so the missing window corner below cannot come from
    // an empty page.
    EXPECT_NE(screen.find("Apple"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("╔"), std::string::npos) << screen;
  }
}

}  // namespace
}  // namespace viewer
