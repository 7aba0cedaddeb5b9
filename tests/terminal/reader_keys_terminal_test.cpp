// Keys a reader brings from other programs, in a real terminal: Ctrl-L repaints a screen another
// program wrote over, wherever the reader waits, and the pager keys move through a chapter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "maker/book_source.h"
#include "maker/dictionary_source.h"
#include "terminal/pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using terminal_test::PtyOptions;
using terminal_test::PtyTerminal;

constexpr char kCtrlL[] = "\x0c";
// What another program leaves on the terminal: text over the page and a colour left set.
constexpr char kScribble[] = "\x1b[5;10H\x1b[31mMessage from root\x1b[20;60Hwall\x1b[H";

// A scratch directory with a book of two chapters (so it opens on its menu); the first has 100
// lines, two hyperwords on its first two lines (both in the dictionary), and numbered lines.
class ReaderKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("reader-keys-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    maker::BookSource book;
    std::vector<std::string> lines{"See |Apple|.", "Also |Pear|."};
    for (int i = 3; i <= 100; ++i) lines.push_back("Line " + std::to_string(i));
    book.AddChapter("Numbers", lines).bookmarkEnabled = false;  // every run starts at line 1
    book.AddChapter("Other", {"other text"});
    book.dictionary = maker::CompileDictionary("@ Apple\nA fruit.\n@ Pear\nAnother.\n", "w.txt");
    const auto bytes = maker::BuildBook(book, maker::MinimalDosStub());
    std::ofstream(dir_ / "book.exe", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The reader on the book's first chapter.
  PtyOptions InBookDir() const {
    PtyOptions options;
    options.working_directory = dir_.string();
    return options;
  }
  std::string Book() const { return (dir_ / "book.exe").string(); }

  fs::path dir_;
};

struct Situation {
  const char* name;
  std::vector<std::string> arguments;  // after the book
  std::string keys;                    // from the first screen to the wait
  std::string shown;                   // text on the screen once there
  std::string after;                   // keys after the repaint, and the text they show
  std::string after_shown;
};

class CtrlL : public ReaderKeys, public ::testing::WithParamInterface<Situation> {};

// The screen as before the scribble, and the wait goes on: the next key acts as it would have.
TEST_P(CtrlL, RepaintsTheScreenAndTheWaitGoesOn) {
  const Situation& situation = GetParam();
  std::vector<std::string> arguments{Book()};
  arguments.insert(arguments.end(), situation.arguments.begin(), situation.arguments.end());
  PtyTerminal term(EBOOK_BINARY, arguments, InBookDir());
  ASSERT_TRUE(term.WaitForText(situation.arguments.empty() ? "Numbers" : "1/100")) << term.Dump();
  term.Send(situation.keys);
  ASSERT_TRUE(term.WaitForText(situation.shown)) << term.Dump();
  term.Settle();
  const std::string before = term.Dump();
  term.Scribble(kScribble);
  ASSERT_NE(term.Dump(), before);
  term.Send(kCtrlL);
  term.Settle();
  EXPECT_EQ(term.Dump(), before);
  EXPECT_EQ(term.Background(10, 5), term.Background(9, 5)) << "the colours are repainted too";
  term.Send(situation.after);
  EXPECT_TRUE(term.WaitForText(situation.after_shown)) << term.Dump();
}

INSTANTIATE_TEST_SUITE_P(
    Waits, CtrlL,
    ::testing::Values(Situation{"page", {"1"}, "\x1b[B", "2/100", "\x1b[B", "3/100"},
                      Situation{"menu", {}, "\x1b[B", "Other", "\r", "other text"},
                      Situation{"list", {"1"}, "h", "Pear", "\r", "A fruit."},
                      Situation{"prompt", {"1"}, "fLine 4", "Line 4", "2\r", "Line 42"}),
    [](const ::testing::TestParamInfo<Situation>& info) { return info.param.name; });

// A box that any key closes (help, definition, message) is closed by Ctrl-L as by any key.
TEST_F(ReaderKeys, CtrlLClosesTheHelpBoxAsAnyKeyDoes) {
  PtyTerminal term(EBOOK_BINARY, {Book(), "1"}, InBookDir());
  ASSERT_TRUE(term.WaitForText("1/100", 25)) << term.Dump();
  term.Settle();
  const std::string page = term.Dump();
  term.Send("\x1bOP");
  ASSERT_TRUE(term.WaitForText("More Information")) << term.Dump();
  term.Send(kCtrlL);
  term.Settle();
  EXPECT_EQ(term.Dump(), page);
}

// Each pager key moves the window as the book key it stands for, from the same place.
TEST_F(ReaderKeys, PagerKeysMoveAsTheBookKeysTheyStandFor) {
  struct Case {
    const char* keys;  // from line 1
    const char* top;   // the first row then shows
  };
  const std::vector<Case> cases = {
      {" ", "Line 25 "}, {"  b", "Line 25 "}, {"  B", "Line 25 "}, {"j", "Also "}, {"J", "Also "},
      {"jjk", "Also "},  {"jjK", "Also "},    {">", "Line 77 "},   {"><", "See "},
  };
  for (const Case& c : cases) {
    PtyTerminal term(EBOOK_BINARY, {Book(), "1"}, InBookDir());
    ASSERT_TRUE(term.WaitForText("1/100", 25)) << term.Dump();
    term.Send(c.keys);
    EXPECT_TRUE(term.WaitForText(c.top, 1)) << "keys \"" << c.keys << "\"\n" << term.Dump();
    term.Send("q");
    ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  }
  // Slash asks for a text to find, as F does.
  PtyTerminal term(EBOOK_BINARY, {Book(), "1"}, InBookDir());
  ASSERT_TRUE(term.WaitForText("1/100", 25)) << term.Dump();
  term.Send("/Line 50\r");
  EXPECT_TRUE(term.WaitForText("50/100", 25)) << term.Dump();
}

}  // namespace
