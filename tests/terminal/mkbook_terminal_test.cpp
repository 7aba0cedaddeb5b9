// The whole road an author and a reader take: mkbook builds a book from UTF-8 sources, the book
// runs by itself in a real terminal from another directory, shows its first page, scrolls with
// the mouse wheel (with its own font, which a terminal emulator does not show), keeps its place
// in the current directory and gives the terminal back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "terminal/pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using terminal_test::PtyOptions;
using terminal_test::PtyTerminal;

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class MkbookTerminal : public testing::Test {
 protected:
  void SetUp() override {
    root_ =
        fs::temp_directory_path() /
        ("mkbook-terminal-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "src");
    fs::create_directories(root_ / "reader");
  }
  void TearDown() override { fs::remove_all(root_); }

  // A one-chapter book of 30 numbered lines; the first holds a non-ASCII letter. It has a font
  // of its own (a PSF 2 font of solid blocks), which a terminal emulator never shows.
  fs::path BuildBook() {
    WriteFile(root_ / "src" / "book.toml",
              "font = \"blocks.psf\"\n"
              "[[chapter]]\ntitle = \"Numbers\"\nfile = \"numbers.txt\"\n"
              "text_fg = \"yellow\"\ntext_bg = \"blue\"\n");
    std::string psf2("\x72\xB5\x4A\x86", 4);
    for (const unsigned value : {0u, 32u, 0u, 256u, 16u, 16u, 8u}) {
      for (int i = 0; i < 4; ++i) psf2 += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    WriteFile(root_ / "src" / "blocks.psf", psf2 + std::string(4096, '\xFF'));
    std::string text = "Zählen: line 1\n";
    for (int i = 2; i <= 30; ++i) text += "line " + std::to_string(i) + "\n";
    WriteFile(root_ / "src" / "numbers.txt", text);
    const fs::path book = root_ / "numbers";
    const std::string command = std::string("'") + MKBOOK_BINARY + "' build '" +
                                (root_ / "src").string() + "' -o '" + book.string() +
                                "' --viewer '" + EBOOK_BINARY + "' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return book;
  }

  fs::path root_;
};

TEST_F(MkbookTerminal, ABuiltBookRunsByItselfFromAnotherDirectory) {
  const fs::path book = BuildBook();
  PtyOptions options;
  options.working_directory = (root_ / "reader").string();
  PtyTerminal terminal(book.string(), {}, options);

  ASSERT_TRUE(terminal.WaitForText("Zählen: line 1", 1)) << terminal.Dump();
  EXPECT_TRUE(terminal.WaitForText("line 24", 24)) << terminal.Dump();
  EXPECT_EQ(terminal.Foreground(1, 1), 14);  // yellow on blue, as the manifest says
  EXPECT_EQ(terminal.Background(1, 1), 1);
  EXPECT_TRUE(terminal.WaitForText("1/30", 25)) << terminal.Dump();

  terminal.Send("\x1b[<65;10;10M");  // the wheel turned down once
  EXPECT_TRUE(terminal.WaitForText("line 2", 1)) << terminal.Dump();
  EXPECT_TRUE(terminal.WaitForText("2/30", 25)) << terminal.Dump();

  terminal.Send("q");
  ASSERT_TRUE(terminal.WaitForExit()) << terminal.Dump();
  EXPECT_EQ(terminal.ExitCode(), 0);
  EXPECT_EQ(terminal.RestoreProblems(), "");
  // The place is kept beside the reader, not beside the book.
  EXPECT_TRUE(fs::exists(root_ / "reader" / "numbers.BMK"));
  EXPECT_FALSE(fs::exists(root_ / "numbers.BMK"));
}

}  // namespace
