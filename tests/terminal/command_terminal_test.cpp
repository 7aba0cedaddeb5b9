// A book's command chapter in a real terminal: the child gets the terminal in its normal mode
// (main screen, cursor, echo and line mode), writes to it and reads a line, and the reader comes
// back with its screen redrawn; Ctrl-C in the child ends the child, not the reader; a book read
// from elsewhere asks first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "maker/book_source.h"
#include "terminal/pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using terminal_test::PtyOptions;
using terminal_test::PtyTerminal;

constexpr char kDown[] = "\x1b[B";

// A scratch directory with a book of two chapters whose second runs `sh child.sh`, and the
// temporary directory the reader's swap file goes to.
class CommandTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("command-terminal-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_ / "tmp");
    maker::BookSource book;
    book.titleLines = {"Commands", "", ""};
    book.AddChapter("Plain chapter", {"Nothing to run"}).bookmarkEnabled = false;
    book.AddChapter("Run the child", {"#!sh child.sh"}).bookmarkEnabled = false;
    const auto bytes = maker::BuildBook(book, maker::MinimalDosStub());
    std::ofstream(dir_ / "book.exe", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  void TearDown() override { fs::remove_all(dir_); }

  void WriteChild(const std::string& script) { std::ofstream(dir_ / "child.sh") << script; }
  PtyOptions InBookDir() const {
    PtyOptions options;
    options.working_directory = dir_.string();
    options.environment = {{"TMPDIR", (dir_ / "tmp").string()}};
    return options;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream file(dir_ / name);
    std::string text;
    std::getline(file, text);
    return text;
  }
  // The menu with chapter 2 highlighted, Enter pressed on it.
  static void OpenCommandChapter(PtyTerminal& term) {
    ASSERT_TRUE(term.WaitForText("Plain chapter")) << term.Dump();
    term.Send(kDown);
    term.Settle();
    term.Send("\r");
  }

  fs::path dir_;
};

TEST_F(CommandTerminal, TheChildGetsANormalTerminalAndTheMenuComesBack) {
  WriteChild(
      "printf 'CHILD WRITES\\n'\n"
      "stty -a | tr ' ' '\\n' | grep -x -e icanon -e echo | tr '\\n' ' '; echo\n"
      "ls \"$TMPDIR\"; ls -l \"$TMPDIR\" | grep -c -e '-rw-------' \n"
      "printf 'Type a word: '\n"
      "read word\n"
      "echo \"$word\" > answer.txt\n");
  PtyTerminal term(EBOOK_BINARY, {"--allow-commands", (dir_ / "book.exe").string()}, InBookDir());
  OpenCommandChapter(term);
  ASSERT_TRUE(term.WaitForText("Type a word:")) << term.Dump();
  EXPECT_FALSE(term.AltScreen());
  EXPECT_TRUE(term.CursorVisible());
  EXPECT_EQ(term.MouseMode(), 0);
  const std::string dump = term.Dump();
  EXPECT_NE(dump.find("CHILD WRITES"), std::string::npos) << dump;
  EXPECT_NE(dump.find("icanon echo"), std::string::npos) << dump;
  // The reader's memory waits in an owner-only swap file while the child runs.
  EXPECT_NE(dump.find("~zktemp.001"), std::string::npos) << dump;

  term.Send("hello\r");  // echoed by the terminal, read by the child
  ASSERT_TRUE(term.WaitForText("Plain chapter")) << term.Dump();
  term.Settle();
  EXPECT_TRUE(term.AltScreen());
  EXPECT_EQ(ReadFile("answer.txt"), "hello");
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << "the swap file was left behind";
  EXPECT_NE(term.Dump().find("Run the child"), std::string::npos) << term.Dump();
  term.Send("\x1b");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitCode(), 0);
  EXPECT_EQ(term.RestoreProblems(), "");
}

TEST_F(CommandTerminal, CtrlCEndsTheChildNotTheReader) {
  WriteChild(
      "printf 'CHILD WAITS\\n'\n"
      "sleep 30\n"
      "echo survived > survived.txt\n");
  PtyTerminal term(EBOOK_BINARY, {"--allow-commands", (dir_ / "book.exe").string()}, InBookDir());
  OpenCommandChapter(term);
  ASSERT_TRUE(term.WaitForText("CHILD WAITS")) << term.Dump();
  term.Send("\x03");
  ASSERT_TRUE(term.WaitForText("Plain chapter", 0, 5000)) << term.Dump();
  term.Settle();
  EXPECT_EQ(term.ExitCode(), -1) << "the reader ended";
  EXPECT_FALSE(fs::exists(dir_ / "survived.txt"));
  term.Send("\x1b");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitCode(), 0);
}

TEST_F(CommandTerminal, ABookFromElsewhereAsksBeforeItsFirstCommand) {
  WriteChild("echo ran > ran.txt\n");
  PtyTerminal term(EBOOK_BINARY, {(dir_ / "book.exe").string()}, InBookDir());
  OpenCommandChapter(term);
  ASSERT_TRUE(term.WaitForText("This book asks to run a program")) << term.Dump();
  EXPECT_NE(term.Dump().find("sh child.sh"), std::string::npos) << term.Dump();
  term.Send("n");
  term.Settle();
  term.Send("\r");  // the same chapter again: refused without asking
  term.Settle();
  EXPECT_EQ(term.Dump().find("This book asks"), std::string::npos) << term.Dump();
  term.Send("\x1b");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_FALSE(fs::exists(dir_ / "ran.txt"));
}

}  // namespace
