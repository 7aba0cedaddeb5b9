// The whole-book search (Alt-F) on the sim machine: a book of three text chapters, a command
// chapter and a dictionary; the list of matches, where Enter on each takes the reader, and the
// screen the reader comes back to.
#include "viewer/book_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "app/run_program.h"
#include "book/open_book.h"
#include "maker/book_source.h"
#include "maker/dictionary_source.h"
#include "platform/sim/sim_machine.h"
#include "platform/text_memory.h"
#include "support/book_fixture.h"
#include "support/sim_session.h"

namespace viewer {
namespace {

using platform::TextMemory;
using platform::sim::ScriptExhausted;

constexpr char kBookPath[] = "C:\\BOOK.EXE";
constexpr std::uint8_t kAltFScan = 33;
constexpr std::uint8_t kEndScan = 79;
constexpr std::uint8_t kDownScan = 80;
constexpr std::uint8_t kMatchAttr = 14 + 16 * 4;  // F's match: yellow on red
constexpr char kDot = '\xfa';

// Chapter lines "Line N", with `found` put in at the given lines.
std::vector<std::string> Lines(int count, const std::vector<std::pair<int, std::string>>& found) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("Line " + std::to_string(i));
  for (const auto& [line, text] : found) lines[static_cast<std::size_t>(line - 1)] = text;
  return lines;
}

// Rivers: the heron twice (two cases); Hills: none; Lakes: once; Run: a command naming it. The
// dictionary has it in one definition that shows text and in one command definition.
maker::BookSource HeronBook() {
  maker::BookSource source;
  source.titleLines = {"Birds", "", ""};
  source.AddChapter("Rivers", Lines(60, {{30, "  A heron stands in the reeds."},
                                         {40, "Another HERON flies by the heron."}}));
  source.AddChapter("Hills", Lines(50, {}));
  source.AddChapter("Lakes", Lines(10, {{5, "a grey Heron nests"}}));
  source.AddChapter("Run", {"# echo heron"});
  for (maker::ChapterSource& chapter : source.chapters) chapter.bookmarkEnabled = false;
  source.dictionary = maker::CompileDictionary(
      "window yellow on blue\n"
      "@ Egret\nA white bird,\nsmaller than a heron.\n"
      "@ Show\n # echo heron\n",
      "dictionary.txt");
  return source;
}

struct Reading {
  sim_test::RecordingSimMachine machine;
  bool waiting = false;  // the reader was waiting for a key when the script ran out

  void Start(const maker::BookSource& source, std::vector<std::string> args = {kBookPath}) {
    machine.AddFile(kBookPath, maker::BuildBook(source, maker::MinimalDosStub()));
    try {
      app::RunProgram(machine, std::move(args));
    } catch (const ScriptExhausted&) {
      waiting = true;
    }
  }
  const std::vector<TextMemory>& screens() const { return machine.screensAtWaits(); }
  const TextMemory& last() const { return screens().back(); }
};

void SearchFor(sim_test::RecordingSimMachine& machine, const std::string& text) {
  machine.PushExtended(kAltFScan);
  machine.Type(text);
  machine.PushKey(13);
}

// The rows of the list box between its side markers, trimmed.
std::vector<std::string> ListRows(const TextMemory& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= platform::kRows; ++row) {
    const std::string text = screen.RowText(row);
    const std::size_t dot = text.find(kDot);
    if (dot == std::string::npos || text.find(" \xfa ") == std::string::npos) continue;
    std::string item = text.substr(4, 74);
    item.erase(item.find_last_not_of(' ') + 1);
    rows.push_back(item);
  }
  return rows;
}

int FindRowIn(const TextMemory& screen, const std::string& text) {
  for (int row = 1; row <= platform::kRows; ++row) {
    if (screen.RowText(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

std::string Row(const std::string& title, int line, const std::string& text) {
  return title + " " + kDot + " " + std::to_string(line) + " " + kDot + " " + text;
}

TEST(BookSearch, ListsTextChaptersAndDefinitionsInOrderAndLeavesCommandsOut) {
  Reading run;
  SearchFor(run.machine, "heron");
  run.Start(HeronBook());
  ASSERT_TRUE(run.waiting);
  EXPECT_EQ(ListRows(run.last()),
            (std::vector<std::string>{Row("Rivers", 30, "A heron stands in the reeds."),
                                      Row("Rivers", 40, "Another HERON flies by the heron."),
                                      Row("Lakes", 5, "a grey Heron nests"),
                                      Row("Egret", 2, "smaller than a heron.")}))
      << run.last().Dump();
}

// Where Enter on each row takes the reader: the chapter at the line, the match as F shows it,
// and N on to the chapter's next match; Esc then leaves the chapter for the menu as it was.
TEST(BookSearch, EnterOpensTheMatchAsFindShowsItAndNContinues) {
  struct Case {
    int downs;     // Down presses in the list
    int top;       // the window's top line
    int matchRow;  // the row of the match's highlight
    int matchColumn;
    std::string matched;
    int topAfterN;
  };
  const std::vector<Case> cases = {
      {0, 30, 1, 5, "heron", 37},  // N goes on to line 40, shown in the last 24 lines
      {1, 37, 4, 9, "HERON", 37},  // line 40 of 60: the window holds the last 24 lines
      {2, 1, 5, 8, "Heron", 1},    // a chapter shorter than the window
  };
  for (const Case& c : cases) {
    Reading run;
    SearchFor(run.machine, "heron");
    for (int i = 0; i < c.downs; ++i) run.machine.PushExtended(kDownScan);
    run.machine.PushKey(13);
    run.machine.PushKey('N');
    run.machine.PushKey(27);
    run.Start(HeronBook());
    ASSERT_TRUE(run.waiting);
    const std::vector<TextMemory>& screens = run.screens();
    const TextMemory* opened = nullptr;
    for (const TextMemory& screen : screens) {
      if (screen.At(c.matchColumn, c.matchRow).attribute == kMatchAttr) opened = &screen;
    }
    ASSERT_NE(opened, nullptr) << "downs " << c.downs << "\n" << screens.back().Dump();
    std::string highlighted;
    for (std::size_t i = 0; i < c.matched.size(); ++i) {
      const int column = c.matchColumn + static_cast<int>(i);
      EXPECT_EQ(opened->At(column, c.matchRow).attribute, kMatchAttr) << "downs " << c.downs;
      highlighted += static_cast<char>(opened->At(column, c.matchRow).character);
    }
    EXPECT_EQ(highlighted, c.matched);
    EXPECT_NE(opened->RowText(25).find(std::to_string(c.top) + "/"), std::string::npos)
        << opened->RowText(25);
    // After N, then after Esc: the menu exactly as before Alt-F.
    const TextMemory& after_n = screens[screens.size() - 2];
    EXPECT_NE(after_n.RowText(25).find(std::to_string(c.topAfterN) + "/"), std::string::npos)
        << after_n.RowText(25);
    EXPECT_EQ(screens.back(), screens[0]) << "downs " << c.downs << "\n" << screens.back().Dump();
  }
}

TEST(BookSearch, ADefinitionsMatchShowsItsWindowOverTheScreenTheSearchStartedFrom) {
  Reading run;
  SearchFor(run.machine, "heron");
  run.machine.PushExtended(kEndScan);
  run.machine.PushKey(13);
  run.machine.PushKey('x');  // closes the window
  run.Start(HeronBook());
  ASSERT_TRUE(run.waiting);
  const std::vector<TextMemory>& screens = run.screens();
  ASSERT_GE(screens.size(), 3u);
  const TextMemory& window = screens[screens.size() - 2];
  const int row = FindRowIn(window, "smaller than a heron.");
  ASSERT_NE(row, 0) << window.Dump();
  EXPECT_EQ(window.RowText(row - 1).find("A white bird,") != std::string::npos, true);
  // Outside the window, the menu the search started from.
  EXPECT_EQ(window.RowText(25), screens[0].RowText(25));
  EXPECT_EQ(screens.back(), screens[0]);
}

// Opened from a page, the match's chapter is shown and leaving it comes back to that page.
TEST(BookSearch, FromAPageTheChapterLeftComesBackAsItWas) {
  maker::BookSource source = HeronBook();
  source.chapters[2].bookmarkEnabled = true;  // Lakes keeps its place when left
  Reading run;
  run.machine.PushExtended(kDownScan);
  run.machine.PushKey(13);  // Hills
  for (int i = 0; i < 4; ++i) run.machine.PushExtended(kDownScan);
  SearchFor(run.machine, "HERON");
  run.machine.PushExtended(kDownScan);
  run.machine.PushExtended(kDownScan);
  run.machine.PushKey(13);   // Lakes, line 5
  run.machine.PushKey(27);   // back to Hills
  run.machine.PushKey('x');  // a key Hills does nothing with: its page is read again
  run.Start(source);
  ASSERT_TRUE(run.waiting);
  const std::vector<TextMemory>& screens = run.screens();
  // The page as Alt-F found it: the first screen with line 5 on top.
  const TextMemory* hills = nullptr;
  for (const TextMemory& screen : screens) {
    if (hills == nullptr && screen.RowText(1).rfind("Line 5 ", 0) == 0) hills = &screen;
  }
  ASSERT_NE(hills, nullptr);
  const TextMemory* lakes = nullptr;
  for (const TextMemory& screen : screens) {
    if (screen.RowText(5).rfind("a grey Heron nests", 0) == 0) lakes = &screen;
  }
  ASSERT_NE(lakes, nullptr);
  EXPECT_EQ(lakes->At(8, 5).attribute, kMatchAttr);
  EXPECT_EQ(screens.back(), *hills) << screens.back().Dump();
  EXPECT_TRUE(run.machine.FileExists("C:\\BOOK.BMK"));
}

TEST(BookSearch, EscNoMatchAndAnEmptyReplyLeaveTheScreenAsItWas) {
  struct Case {
    std::string name;
    std::string reply;
    std::vector<std::uint8_t> keys;  // after the reply's Enter
    std::string message;             // in the message bar on row 19, or empty
  };
  const std::vector<Case> cases = {
      {"Esc in the list", "heron", {27}, ""},
      {"no match", "sparrow", {'x'}, "Not found in this book."},
      {"a command chapter's text alone", "echo", {'x'}, "Not found in this book."},
      {"empty reply", "", {}, ""},
  };
  for (const Case& c : cases) {
    Reading run;
    SearchFor(run.machine, c.reply);
    for (const std::uint8_t key : c.keys) run.machine.PushKey(key);
    run.Start(HeronBook());
    ASSERT_TRUE(run.waiting) << c.name;
    const std::vector<TextMemory>& screens = run.screens();
    if (!c.message.empty()) {
      ASSERT_GE(screens.size(), 2u);
      EXPECT_NE(screens[screens.size() - 2].RowText(19).find(c.message), std::string::npos)
          << c.name << "\n"
          << screens[screens.size() - 2].Dump();
    }
    EXPECT_EQ(screens.back(), screens[0]) << c.name << "\n" << screens.back().Dump();
  }
}

// 300 matches: the note first, then the first 254 (End reaches line 254).
TEST(BookSearch, TheListHolds255RowsAndSaysWhenThereWereMore) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 300; ++i) lines.push_back("heron " + std::to_string(i));
  maker::BookSource source;
  source.AddChapter("Many", lines);
  source.AddChapter("Other", {"no"});
  Reading run;
  SearchFor(run.machine, "heron");
  run.machine.PushExtended(kEndScan);
  run.Start(source);
  ASSERT_TRUE(run.waiting);
  const std::vector<TextMemory>& screens = run.screens();
  ASSERT_GE(screens.size(), 2u);
  EXPECT_NE(FindRowIn(screens[screens.size() - 2],
                      "300 matches, the first 254 below: a longer text narrows them."),
            0)
      << screens[screens.size() - 2].Dump();
  const std::vector<std::string> at_end = ListRows(screens.back());
  ASSERT_FALSE(at_end.empty());
  EXPECT_EQ(at_end.back(), Row("Many", 254, "heron 254"));
}

}  // namespace
}  // namespace viewer
