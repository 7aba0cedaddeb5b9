// The page viewer in a real terminal: the resume question of a remembered place, and a closed
// terminal (SIGHUP) keeping the place as leaving does, and keys on a slow line folding into few
// frames with none lost; SDL is never loaded for it, and a window that cannot load SDL is refused.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "maker/book_source.h"
#include "terminal/pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using terminal_test::PtyOptions;
using terminal_test::PtyTerminal;

constexpr char kPgDn[] = "\x1b[6~";

// A scratch directory holding a one-chapter book of 100 numbered lines; the reader runs in it,
// so its bookmark file lands there too.
class ViewerTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("viewer-terminal-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    maker::BookSource book;
    std::vector<std::string> lines;
    for (int i = 1; i <= 100; ++i) lines.push_back("Line " + std::to_string(i));
    book.AddChapter("Only", lines);
    const auto bytes = maker::BuildBook(book, maker::MinimalDosStub());
    std::ofstream(book_path(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string book_path() const { return (dir_ / "guide.exe").string(); }
  std::vector<std::uint8_t> BookmarkBytes() const {
    std::ifstream file(dir_ / "guide.BMK", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
  PtyOptions InBookDir() const {
    PtyOptions options;
    options.working_directory = dir_.string();
    return options;
  }

  fs::path dir_;
};

TEST_F(ViewerTerminal, ClosedTerminalKeepsThePlaceAndTheNextStartOffersIt) {
  {
    PtyTerminal term(EBOOK_BINARY, {book_path()}, InBookDir());
    ASSERT_TRUE(term.WaitForText("Line 1 ", 1)) << term.Dump();
    term.Send(kPgDn);
    ASSERT_TRUE(term.WaitForText("Line 25 ", 1)) << term.Dump();
    term.Signal(SIGHUP);
    ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  }
  const auto bytes = BookmarkBytes();
  ASSERT_EQ(bytes.size(), 500u);
  EXPECT_EQ(bytes[0], 25);
  EXPECT_EQ(bytes[1], 0);

  PtyTerminal term(EBOOK_BINARY, {book_path()}, InBookDir());
  const std::string question = "You have already started this Chapter. Resume (y/n) ?";
  ASSERT_TRUE(term.WaitForText(question, 11)) << term.Dump();
  EXPECT_EQ(term.Glyph(14, 11), U'Y');     // from column 14
  EXPECT_EQ(term.Foreground(14, 11), 14);  // yellow on blue
  EXPECT_EQ(term.Background(14, 11), 1);
  EXPECT_EQ(term.Glyph(12, 10), U'╔');
  term.Send("y");
  ASSERT_TRUE(term.WaitForText("Line 25 ", 1)) << term.Dump();
  EXPECT_NE(term.RowText(25).find("25/100"), std::string::npos) << term.Dump();
  term.Send("q");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitCode(), 0);
  EXPECT_EQ(term.RestoreProblems(), "");
}

TEST_F(ViewerTerminal, AnsweringNoStartsAtTheTop) {
  {
    PtyTerminal term(EBOOK_BINARY, {book_path()}, InBookDir());
    ASSERT_TRUE(term.WaitForText("Line 1 ", 1)) << term.Dump();
    term.Send(kPgDn);
    ASSERT_TRUE(term.WaitForText("Line 25 ", 1)) << term.Dump();
    term.Send("q");
    ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  }
  PtyTerminal term(EBOOK_BINARY, {book_path()}, InBookDir());
  ASSERT_TRUE(term.WaitForText("Resume (y/n) ?", 11)) << term.Dump();
  term.Send("n");
  ASSERT_TRUE(term.WaitForText("Line 1 ", 1)) << term.Dump();
  term.Send("\x1b");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitCode(), 0);
  EXPECT_EQ(BookmarkBytes()[0], 1);
}

}  // namespace

// On a slow line, keys pressed while a frame is still on its way fold into the next frame: ten
// Downs pressed one by one cost a few frames, not ten, and none of them is lost.
TEST_F(ViewerTerminal, KeysOnASlowLineFoldIntoFewFramesAndNoneIsLost) {
  PtyOptions options = InBookDir();
  options.read_bytes_per_second = 300;
  PtyTerminal term(EBOOK_BINARY, {book_path()}, options);
  ASSERT_TRUE(term.WaitForText("1/100", 25, 20000)) << term.Dump();
  term.Settle(100);
  const std::size_t before = term.Output().size();
  for (int i = 0; i < 10; ++i) {
    term.Send("\x1b[B");
    term.ReadOutput(10);
  }
  ASSERT_TRUE(term.WaitForText("11/100", 25, 20000)) << term.Dump();
  EXPECT_EQ(term.RowText(1).rfind("Line 11 ", 0), 0u) << term.Dump();
  // Each frame moves the page by deleting lines at its top (ESC [ n M), however many it moves.
  const std::string frames = term.Output().substr(before);
  int scrolls = 0;
  for (std::size_t at = frames.find("\x1b["); at != std::string::npos;
       at = frames.find("\x1b[", at + 1)) {
    const std::size_t end = frames.find_first_not_of("0123456789", at + 2);
    scrolls += end != std::string::npos && frames[end] == 'M' ? 1 : 0;
  }
  EXPECT_LE(scrolls, 4) << testing::PrintToString(frames);
  term.Send("q");
  ASSERT_TRUE(term.WaitForExit(20000)) << term.Dump();
  EXPECT_EQ(term.RestoreProblems(), "");
}

// SDL is loaded only for the window: the terminal's reader maps none of its libraries.
TEST_F(ViewerTerminal, TheTerminalReaderLoadsNoSdl) {
  PtyTerminal term(EBOOK_BINARY, {book_path()}, InBookDir());
  ASSERT_TRUE(term.WaitForText("Line 1 ", 1)) << term.Dump();
  std::ifstream maps("/proc/" + std::to_string(term.ChildId()) + "/maps");
  const std::string mapped{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
  ASSERT_NE(mapped.find("libc.so"), std::string::npos) << mapped;
  EXPECT_EQ(mapped.find("libSDL2"), std::string::npos) << mapped;
  term.Send("q");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
}

// A window asked for where libSDL2 cannot be loaded (here a broken copy found first): the
// reader says what is missing and that the terminal reads the book, and ends in good order.
TEST_F(ViewerTerminal, AWindowWithoutSdlIsRefusedAndTheTerminalIsOffered) {
  fs::create_directories(dir_ / "lib");
  std::ofstream(dir_ / "lib" / "libSDL2-2.0.so.0") << "not a library\n";
  PtyOptions options = InBookDir();
  options.environment = {
      {"LD_LIBRARY_PATH", (dir_ / "lib").string()}, {"EBOOK_DISPLAY", "window"}, {"DISPLAY", ":0"}};
  PtyTerminal term(EBOOK_BINARY, {book_path()}, options);
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitCode(), 2);
  const std::string& said = term.Output();
  EXPECT_NE(said.find("no window can be opened: SDL2 cannot be loaded"), std::string::npos) << said;
  EXPECT_NE(said.find("libSDL2-2.0.so.0"), std::string::npos) << said;
  EXPECT_NE(said.find("read in this terminal with EBOOK_DISPLAY=terminal"), std::string::npos)
      << said;
  EXPECT_EQ(term.RestoreProblems(), "");
}
