// Alt-F in a real terminal, on the guide as `make run` builds it: ESC f is read as Alt-F, the
// list of the guide's places shows with its middle dots, Enter opens the chapter at the match in
// F's colours, and Esc comes back to the page Alt-F was pressed on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "terminal/pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using terminal_test::PtyOptions;
using terminal_test::PtyTerminal;

TEST(BookSearchTerminal, AltFInTheGuideListsThePlacesAndOpensOne) {
  const fs::path dir =
      fs::temp_directory_path() /
      ("book-search-terminal-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path book = dir / "guide";
  const std::string build = std::string("'") + MKBOOK_BINARY + "' build '" + SAMPLES_DIR +
                            "/guide' -o '" + book.string() + "' --viewer '" + EBOOK_BINARY +
                            "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(build.c_str()), 0) << build;

  PtyOptions options;
  options.working_directory = dir.string();
  // Chapter 3 at once: a chapter named on the command line leaves the start command out.
  PtyTerminal terminal(book.string(), {"3"}, options);
  ASSERT_TRUE(terminal.WaitForText("Find and Go to line", 2)) << terminal.Dump();
  const std::string page_top = terminal.RowText(2);

  terminal.Send(
      "\x1b"
      "f");
  ASSERT_TRUE(terminal.WaitForText("Find in book : ", 25)) << terminal.Dump();
  terminal.Send("bookmark\r");
  ASSERT_TRUE(terminal.WaitForText("Reading a page: the keys \u00b7 ")) << terminal.Dump();
  EXPECT_TRUE(terminal.WaitForText("Bookmarks and printing \u00b7 ")) << terminal.Dump();
  terminal.Send("\x1b");  // Esc in the list: the page as it was
  ASSERT_TRUE(terminal.WaitForText("Top=", 25)) << terminal.Dump();
  EXPECT_EQ(terminal.RowText(2), page_top);

  // One place only, on a line without a hyperword over the match.
  terminal.Send(
      "\x1b"
      "f");
  ASSERT_TRUE(terminal.WaitForText("Find in book : ", 25)) << terminal.Dump();
  terminal.Send("BOOKMARK FILE\r");
  ASSERT_TRUE(terminal.WaitForText("Reading a page: the keys \u00b7 112 \u00b7"))
      << terminal.Dump();
  terminal.Send("\r");
  ASSERT_TRUE(terminal.WaitForText("The bookmark file sits")) << terminal.Dump();
  terminal.Settle();
  int match_row = 0;
  for (int row = 1; row <= 24 && match_row == 0; ++row) {
    const std::string text = terminal.RowText(row);
    const std::size_t at = text.find("bookmark file");
    if (at != std::string::npos && terminal.Background(static_cast<int>(at) + 1, row) == 4)
      match_row = row;
  }
  EXPECT_NE(match_row, 0) << "no match in yellow on red\n" << terminal.Dump();

  terminal.Send("\x1b");  // leaves the chapter: back on the page Alt-F was pressed on
  ASSERT_TRUE(terminal.WaitForText("Find and Go to line", 2)) << terminal.Dump();
  EXPECT_EQ(terminal.RowText(2), page_top);
  terminal.Send("q");
  ASSERT_TRUE(terminal.WaitForExit()) << terminal.Dump();
  EXPECT_EQ(terminal.ExitCode(), 0);
  EXPECT_EQ(terminal.RestoreProblems(), "");
  fs::remove_all(dir);
}

}  // namespace
