// A book's command chapter in a real terminal: the child gets the terminal in its normal mode
// (main screen, cursor, echo and line mode), writes to it and reads a line, and the reader comes
// back with its screen redrawn; Ctrl-C in the child ends the child, not the reader; a book read
// from elsewhere asks first. The swap file lies in a directory of the user's alone and goes
// with a crash of the reader; nothing in the surroundings (a long COMSPEC, a file size limit,
// a planted swap directory, the swap names taken) keeps a command from running.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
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
// user's runtime directory the reader's swap directory is made in.
class CommandTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("command-terminal-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_ / "tmp");
    fs::create_directories(dir_ / "run");
    fs::permissions(dir_ / "run", fs::perms::owner_all);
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
    options.environment = {{"TMPDIR", (dir_ / "tmp").string()},
                           {"XDG_RUNTIME_DIR", (dir_ / "run").string()}};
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
      "ls \"$XDG_RUNTIME_DIR/ebook\"\n"
      "echo owner-only $(ls -l \"$XDG_RUNTIME_DIR/ebook\" | grep -c -e '-rw-------')"
      " mode $(stat -c %a \"$XDG_RUNTIME_DIR/ebook\")\n"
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
  // The reader's memory waits in an owner-only swap file, in a directory of the user's alone,
  // while the child runs.
  EXPECT_NE(dump.find("~zktemp.001"), std::string::npos) << dump;
  EXPECT_NE(dump.find("owner-only 1 mode 700"), std::string::npos) << dump;

  term.Send("hello\r");  // echoed by the terminal, read by the child
  ASSERT_TRUE(term.WaitForText("Plain chapter")) << term.Dump();
  term.Settle();
  EXPECT_TRUE(term.AltScreen());
  EXPECT_EQ(ReadFile("answer.txt"), "hello");
  EXPECT_TRUE(fs::is_empty(dir_ / "run" / "ebook")) << "the swap file was left behind";
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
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

// A fault or an abort of the reader while a child runs: the swap file (the reader's memory) is
// removed before the signal takes its course.
TEST_F(CommandTerminal, ACrashWhileAChildRunsLeavesNoSwapFile) {
  WriteChild(
      "ls -A \"$XDG_RUNTIME_DIR/ebook\" > during.txt\n"
      "echo $$ > child.pid\n"
      "printf 'CHILD WAITS\\n'\n"
      "exec sleep 30\n");
  for (const int signal_number : {SIGSEGV, SIGABRT}) {
    {
      PtyTerminal term(EBOOK_BINARY, {"--allow-commands", (dir_ / "book.exe").string()},
                       InBookDir());
      OpenCommandChapter(term);
      ASSERT_TRUE(term.WaitForText("CHILD WAITS")) << term.Dump();
      term.Signal(signal_number);
      ASSERT_TRUE(term.WaitForExit()) << signal_number << "\n" << term.Dump();
      EXPECT_NE(term.ExitCode(), 0) << signal_number;
    }
    const pid_t child = std::stoi(ReadFile("child.pid"));
    ::kill(child, SIGKILL);
    EXPECT_EQ(ReadFile("during.txt"), "~zktemp.001") << signal_number;
    EXPECT_TRUE(fs::is_empty(dir_ / "run" / "ebook")) << signal_number << ": left behind";
  }
}

// What the surroundings may hold against a book's commands; each time the command runs, and no
// file is written where the reader may not keep one.
TEST_F(CommandTerminal, CommandsRunWhateverTheSurroundingsHold) {
  const fs::path swap_directory = dir_ / "run" / "ebook";
  const fs::path elsewhere = dir_ / "elsewhere";
  struct Case {
    const char* title;
    std::function<void(PtyOptions&)> prepare;
    bool limit_file_size = false;  // ulimit -f 16: a 16 KB file at most, the memory is larger
    const char* swap_files_while_running = "";
  };
  const std::string long_comspec = [&] {
    std::string directory = (dir_ / "interpreters").string();
    while (directory.size() < 97) directory += "/deeper";
    directory.resize(97);
    fs::create_directories(directory);
    fs::create_symlink("/bin/sh", directory + "/sh");
    return directory + "/sh";
  }();
  ASSERT_EQ(long_comspec.size(), 100u);
  const Case cases[] = {
      {"a COMSPEC of 100 characters",
       [&](PtyOptions& o) { o.environment.push_back({"COMSPEC", long_comspec}); }, false,
       "~zktemp.001"},
      {"a swap file that cannot be written whole", [](PtyOptions&) {}, true},
      {"a swap directory of someone else's",
       [&](PtyOptions&) {
         fs::create_directory(swap_directory);
         ASSERT_EQ(::chown(swap_directory.c_str(), 65534, 65534), 0) << "the tests run as root";
       }},
      {"a swap directory that is a link",
       [&](PtyOptions&) {
         fs::create_directory(elsewhere);
         fs::permissions(elsewhere, fs::perms::owner_all);
         fs::create_directory_symlink(elsewhere, swap_directory);
       }},
      {"all nine swap names taken",
       [&](PtyOptions&) {
         fs::create_directory(swap_directory);
         fs::permissions(swap_directory, fs::perms::owner_all);
         for (char d = '1'; d <= '9'; ++d) {
           std::ofstream(swap_directory / (std::string("~zktemp.00") + d)) << "x";
         }
       },
       false, "~zktemp.001 ~zktemp.002 ~zktemp.003 ~zktemp.004 ~zktemp.005 ~zktemp.006 "
              "~zktemp.007 ~zktemp.008 ~zktemp.009"},
  };
  WriteChild(
      "ls -A \"$XDG_RUNTIME_DIR/ebook/\" | tr '\\n' ' ' | sed 's/ $//' > during.txt\n"
      "echo ran > ran.txt\n");
  for (const Case& c : cases) {
    fs::remove_all(swap_directory);
    fs::remove_all(elsewhere);
    fs::remove(dir_ / "ran.txt");
    fs::remove(dir_ / "during.txt");
    PtyOptions options = InBookDir();
    c.prepare(options);
    std::vector<std::string> arguments = {"--allow-commands", (dir_ / "book.exe").string()};
    std::string binary = EBOOK_BINARY;
    if (c.limit_file_size) {
      arguments.insert(arguments.begin(), {"-c", "ulimit -f 16 && exec \"$0\" \"$@\"", binary});
      binary = "/bin/sh";
    }
    PtyTerminal term(binary, arguments, options);
    OpenCommandChapter(term);
    term.Settle(500);
    ASSERT_TRUE(term.WaitForText("Run the child")) << c.title << "\n" << term.Dump();
    term.Send("\x1b");
    ASSERT_TRUE(term.WaitForExit()) << c.title << "\n" << term.Dump();
    EXPECT_EQ(term.ExitCode(), 0) << c.title;
    EXPECT_EQ(ReadFile("ran.txt"), "ran") << c.title << ": the command did not run";
    EXPECT_EQ(ReadFile("during.txt"), c.swap_files_while_running) << c.title;
    if (fs::exists(elsewhere)) {
      EXPECT_TRUE(fs::is_empty(elsewhere)) << c.title;
    }
  }
}

}  // namespace
