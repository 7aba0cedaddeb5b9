// Printing in a real terminal without a spooler: Print to Disk writing a file in the current
// directory, Print Screen to a device file getting the raw code page 437 bytes, and print
// commands and a print server that hang or fail never holding or ending the reader.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "maker/book_source.h"
#include "maker/dos_stub.h"
#include "terminal/pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using terminal_test::PtyOptions;
using terminal_test::PtyTerminal;

std::string FileText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class PrintTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("print-terminal-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    maker::BookSource book;
    std::vector<std::string> lines = {"see |Apple| now", "Caf\x82 \xC4\xC4 `bold`"};
    for (int i = 3; i <= 30; ++i) lines.push_back("Line " + std::to_string(i));
    auto& chapter = book.AddChapter("Printing", lines);
    chapter.printEnabled = true;
    chapter.bookmarkEnabled = true;
    const auto bytes = maker::BuildBook(book, maker::MinimalDosStub());
    std::ofstream(dir_ / "book.exe", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  void TearDown() override { fs::remove_all(dir_); }

  PtyOptions InBookDir(std::vector<std::pair<std::string, std::string>> environment = {}) const {
    PtyOptions options;
    options.working_directory = dir_.string();
    options.environment = std::move(environment);
    return options;
  }
  static std::string Printed(int last) {
    std::string out = "see Apple now\r\nCaf\x82 \xC4\xC4 bold\r\n";
    for (int i = 3; i <= last; ++i) out += "Line " + std::to_string(i) + "\r\n";
    return out;
  }

  // The place kept for the chapter, or -1 without a bookmark file.
  int KeptTopLine() const {
    const std::string bytes = FileText(dir_ / "book.BMK");
    if (bytes.size() != 500) return -1;
    return static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
  }
  // A print command that tells its process id and then takes nothing for good.
  std::string SleepingCommand() const {
    return "|echo $$ > '" + (dir_ / "job.pid").string() + "'; exec sleep 1000";
  }
  bool JobStillRuns() const {
    const std::string pid = FileText(dir_ / "job.pid");
    return !pid.empty() && ::kill(std::stoi(pid), 0) == 0;
  }

  fs::path dir_;
};

TEST_F(PrintTerminal, AltDWritesTheChapterToAFileInTheCurrentDirectory) {
  PtyTerminal term(EBOOK_BINARY, {(dir_ / "book.exe").string()}, InBookDir());
  ASSERT_TRUE(term.WaitForText("Line 20", 20)) << term.Dump();
  term.Send(
      "\x1b"
      "d");
  ASSERT_TRUE(term.WaitForText("Filename : ", 20)) << term.Dump();
  term.Send("chapter.txt");
  ASSERT_TRUE(term.WaitForText("Filename :chapter.txt", 20)) << term.Dump();
  term.Send("\r");
  // The page is back whole, the typed name gone from row 20.
  ASSERT_TRUE(term.WaitForText("Line 20", 20)) << term.Dump();
  EXPECT_EQ(term.RowText(20).find("chapter"), std::string::npos) << term.Dump();
  term.Send("q");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitCode(), 0);
  EXPECT_EQ(FileText(dir_ / "chapter.txt"), Printed(30));  // code page 437, as the book holds it
}

TEST_F(PrintTerminal, DeviceFileGetsTheRawBytesOfEachJob) {
  const fs::path device = dir_ / "lp0";
  std::ofstream(device).close();
  PtyTerminal term(EBOOK_BINARY, {(dir_ / "book.exe").string()},
                   InBookDir({{"EBOOK_PRINTER", device.string()}, {"EBOOK_PRINTER_CHARSET", ""}}));
  ASSERT_TRUE(term.WaitForText("Line 24", 24)) << term.Dump();
  term.Send("p");
  term.Send("q");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitCode(), 0);
  EXPECT_EQ(FileText(device), Printed(24) + "\f\r\n");
}

TEST_F(PrintTerminal, NoPrinterSaysSoAndSendsNothing) {
  // No setting, and no print server where CUPS is told to look: there is no printer.
  PtyTerminal term(
      EBOOK_BINARY, {(dir_ / "book.exe").string()},
      InBookDir({{"EBOOK_PRINTER", ""}, {"CUPS_SERVER", (dir_ / "none.sock").string()}}));
  ASSERT_TRUE(term.WaitForText("Line 24", 24)) << term.Dump();
  term.Send("p");
  ASSERT_TRUE(term.WaitForText("Printer not ready", 19)) << term.Dump();
  term.Send(" ");
  ASSERT_TRUE(term.WaitForText("Line 19", 19)) << term.Dump();
  term.Send("q");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitCode(), 0);
}

// Alt-D on the real file system: a link is refused and never followed, a dangling one creates
// nothing where it points, the open book is never written over, a typed name is made in UTF-8,
// and no more than the 16 characters shown are taken.
TEST_F(PrintTerminal, AltDWritesOnlyTheFileShown) {
  std::ofstream(dir_ / "victim.txt") << "keep";
  fs::create_symlink(dir_ / "victim.txt", dir_ / "link.txt");
  fs::create_symlink(dir_ / "elsewhere.txt", dir_ / "dangling.txt");
  const std::string book = FileText(dir_ / "book.exe");
  struct Case {
    const char* typed;
    const char* message;  // nullptr: written without a word
    int exit_code;
  };
  const Case cases[] = {
      {"link.txt", "Abnormal exit: - Error: 5 - Access denied", 1},
      {"dangling.txt", "Illegal file name dangling.txt", 0},
      {"book.exe", "The open book cannot be written over: book.exe", 0},
      {"caf\u00e9.txt", nullptr, 0},
      {"abcdefghijklmnopqrstuv", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    PtyTerminal term(EBOOK_BINARY, {(dir_ / "book.exe").string()}, InBookDir());
    ASSERT_TRUE(term.WaitForText("Line 20", 20)) << term.Dump();
    term.Send("\x1b" "d");
    ASSERT_TRUE(term.WaitForText("Filename : ", 20)) << term.Dump();
    term.Send(c.typed);
    term.Send("\r");
    if (c.message != nullptr) {
      ASSERT_TRUE(term.WaitForText(c.message, 19)) << term.Dump();
      term.Send(" ");
    }
    if (c.exit_code == 0) {
      ASSERT_TRUE(term.WaitForText("Line 20", 20)) << term.Dump();
      term.Send("q");
    }
    ASSERT_TRUE(term.WaitForExit()) << term.Dump();
    EXPECT_EQ(term.ExitCode(), c.exit_code);
  }
  EXPECT_EQ(FileText(dir_ / "victim.txt"), "keep");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere.txt"));
  EXPECT_EQ(FileText(dir_ / "book.exe"), book);
  EXPECT_EQ(FileText(dir_ / "caf\u00e9.txt"), Printed(30));
  EXPECT_EQ(FileText(dir_ / "abcdefghijklmnop"), Printed(30));
}

// The name typed is taken into the book's code page and made UTF-8 from it again: in code page
// 866 a Cyrillic name is the name typed.
TEST_F(PrintTerminal, AltDMakesTheNameFromTheBooksCodePage) {
  PtyTerminal term(EBOOK_BINARY, {(dir_ / "book.exe").string()},
                   InBookDir({{"EBOOK_CODEPAGE", "866"}}));
  ASSERT_TRUE(term.WaitForText("Line 20", 20)) << term.Dump();
  term.Send(
      "\x1b"
      "d");
  ASSERT_TRUE(term.WaitForText("Filename : ", 20)) << term.Dump();
  term.Send("\u0433\u043b\u0430\u0432\u0430.txt\r");  // глава.txt
  ASSERT_TRUE(term.WaitForText("Line 20", 20)) << term.Dump();
  term.Send("q");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitCode(), 0);
  EXPECT_EQ(FileText(dir_ / "\u0433\u043b\u0430\u0432\u0430.txt"), Printed(30));
}

// A command that never reads: the reader still answers an end request or Ctrl-C at once, the
// job goes, and the place is kept. Ended within the deadline, never after the job.
TEST_F(PrintTerminal, HangingCommandNeverHoldsTheReader) {
  for (const bool by_break : {false, true}) {
    SCOPED_TRACE(by_break ? "Ctrl-C" : "SIGTERM");
    fs::remove(dir_ / "book.BMK");
    fs::remove(dir_ / "job.pid");
    PtyTerminal term(EBOOK_BINARY, {(dir_ / "book.exe").string()},
                     InBookDir({{"EBOOK_PRINTER", SleepingCommand()}}));
    ASSERT_TRUE(term.WaitForText("Line 24", 24)) << term.Dump();
    term.Send("\x1b[6~");  // Page Down: the last page, lines 7 to 30
    ASSERT_TRUE(term.WaitForText("Line 30", 24)) << term.Dump();
    term.Send("p");
    for (int tries = 0; tries < 100 && !JobStillRuns(); ++tries) term.Settle(20);
    ASSERT_TRUE(JobStillRuns()) << term.Dump();
    if (by_break) {
      term.Send("\x03");
      ASSERT_TRUE(term.WaitForText("Abnormal exit: - BREAK Key pressed.", 19, 5000)) << term.Dump();
      EXPECT_FALSE(JobStillRuns());
      term.Send(" ");
      ASSERT_TRUE(term.WaitForExit(5000)) << term.Dump();
      EXPECT_EQ(term.ExitCode(), 1);
      // Still there on the normal screen once the book's screen is gone.
      EXPECT_FALSE(term.AltScreen());
      EXPECT_NE(term.Dump().find("Abnormal exit: - BREAK Key pressed."), std::string::npos)
          << term.Dump();
    } else {
      term.Signal(SIGTERM);
      ASSERT_TRUE(term.WaitForExit(5000)) << term.Dump();
    }
    EXPECT_FALSE(JobStillRuns());
    EXPECT_EQ(KeptTopLine(), 7);
  }
}

// A print server that takes the reader's connection and never answers (a server on a network
// that went away): while the reader waits to hear whether the printer is ready, an end request
// or Ctrl-C still acts at once, and the place is kept.
TEST_F(PrintTerminal, SilentPrintServerNeverHoldsTheReader) {
  const fs::path socket_path = dir_ / "silent.sock";
  const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(server, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socket_path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socket_path.c_str());
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(server, 8), 0);  // connections wait in the backlog, never answered
  for (const bool by_break : {false, true}) {
    SCOPED_TRACE(by_break ? "Ctrl-C" : "SIGTERM");
    fs::remove(dir_ / "book.BMK");
    PtyTerminal term(EBOOK_BINARY, {(dir_ / "book.exe").string()},
                     InBookDir({{"EBOOK_PRINTER", ""}, {"CUPS_SERVER", socket_path.string()}}));
    ASSERT_TRUE(term.WaitForText("Line 24", 24)) << term.Dump();
    term.Send("\x1b[6~");
    ASSERT_TRUE(term.WaitForText("Line 30", 24)) << term.Dump();
    term.Send("p");
    term.Settle(300);
    if (by_break) {
      term.Send("\x03");
      ASSERT_TRUE(term.WaitForText("Abnormal exit: - BREAK Key pressed.", 19, 5000)) << term.Dump();
      term.Send(" ");
      ASSERT_TRUE(term.WaitForExit(5000)) << term.Dump();
      EXPECT_EQ(term.ExitCode(), 1);
    } else {
      term.Signal(SIGTERM);
      ASSERT_TRUE(term.WaitForExit(5000)) << term.Dump();
    }
    EXPECT_EQ(KeptTopLine(), 7);
  }
  ::close(server);
}

// A command that fails: its error in the message bar, and the reader goes on reading.
TEST_F(PrintTerminal, FailingCommandIsSaidAndTheReaderGoesOn) {
  PtyTerminal term(EBOOK_BINARY, {(dir_ / "book.exe").string()},
                   InBookDir({{"EBOOK_PRINTER", "|cat > /dev/null; exit 1"}}));
  ASSERT_TRUE(term.WaitForText("Line 24", 24)) << term.Dump();
  term.Send("p");
  ASSERT_TRUE(term.WaitForText("Error: 160 - Device write fault", 19)) << term.Dump();
  term.Send(" ");
  ASSERT_TRUE(term.WaitForText("Line 19", 19)) << term.Dump();
  term.Send("\x1b[6~");
  ASSERT_TRUE(term.WaitForText("Line 30", 24)) << term.Dump();
  term.Send("q");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitCode(), 0);
  EXPECT_EQ(KeptTopLine(), 7);
}

// A print command that draws on the terminal itself: the page is drawn again after the job.
TEST_F(PrintTerminal, PageIsDrawnAgainAfterACommandWroteOnTheTerminal) {
  PtyTerminal term(EBOOK_BINARY, {(dir_ / "book.exe").string()},
                   InBookDir({{"EBOOK_PRINTER", "|cat > /dev/null; printf '\\033[2J\\033[5;1Hspoiled' > /dev/tty"}}));
  ASSERT_TRUE(term.WaitForText("Line 24", 24)) << term.Dump();
  term.Send("p");
  term.Settle(500);
  EXPECT_EQ(term.Dump().find("spoiled"), std::string::npos) << term.Dump();
  EXPECT_NE(term.RowText(5).find("Line 5"), std::string::npos) << term.Dump();
  term.Send("q");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
}

}  // namespace
