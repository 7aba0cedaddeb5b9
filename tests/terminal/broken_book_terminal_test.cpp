// Books and files the reader cannot use, in a real terminal: a book whose own executable header
// is damaged, book files that are damaged, FIFOs, devices or directories, bookmark files that
// cannot be used, a book name too long for its bookmark name, a bad memory setting, saves into
// a vanished directory or onto a full disk, and places kept in the user's store from a
// read-only current directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A scratch directory with a book of two short chapters made from the ebook program itself, so
// it runs by its own name; the reader runs in that directory.
class BrokenBooks : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("broken-books-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    maker::BookSource source;
    source.titleLines[0] = "Broken books";
    source.AddChapter("First", {"First chapter"});
    source.AddChapter("Second", {"Second chapter"});
    book_ = maker::BuildBook(source, ReadAll(EBOOK_BINARY));
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    fs::permissions(path, fs::perms::owner_all);
    return path.string();
  }
  PtyOptions InDir() const {
    PtyOptions options;
    options.working_directory = dir_.string();
    return options;
  }

  fs::path dir_;
  std::vector<std::uint8_t> book_;
};

// One byte of the executable header changed (the ELF class, the section table's place, the
// first program header's size): the book still runs its self-check, which warns.
TEST_F(BrokenBooks, DamagedOwnHeaderShowsTheSelfCheckWarning) {
  for (const std::size_t offset : {4, 40, 44, 100}) {
    std::vector<std::uint8_t> damaged = book_;
    damaged[offset] ^= 0xff;
    const std::string name = "damaged" + std::to_string(offset);
    PtyTerminal term(Write(name, damaged), {}, InDir());
    EXPECT_TRUE(term.WaitForText(name + " has failed the self-verification test!!", 10))
        << offset << "\n"
        << term.Dump();
    term.Send(" ");
    ASSERT_TRUE(term.WaitForExit()) << offset;
    EXPECT_EQ(term.ExitCode(), 0) << offset;
    EXPECT_EQ(term.RestoreProblems(), "") << offset;
  }
}

// The bare viewer names what is wrong with the file before the screen is taken.
TEST_F(BrokenBooks, BareViewerSaysWhatTheFileIs) {
  std::vector<std::uint8_t> damaged = book_;
  damaged[100] ^= 0xff;
  const std::string fifo = (dir_ / "fifo.exe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const struct {
    std::string path;
    std::string says;
  } kCases[] = {
      {Write("damaged.exe", damaged), "This book is damaged: its executable header"},
      {Write("cut.exe", std::vector<std::uint8_t>(book_.begin(), book_.begin() + 3000)),
       "This book is damaged: its executable header"},
      {Write("notes.txt", {'h', 'i', '\n'}), "holds no book"},
      {fifo, "is a FIFO, not a book file"},
      {"/dev/zero", "is a device, not a book file"},
      {dir_.string(), "is a directory, not a book file"},
      {(dir_ / "missing.exe").string(), "no such book file"},
  };
  for (const auto& [path, says] : kCases) {
    PtyTerminal term(EBOOK_BINARY, {path}, InDir());
    ASSERT_TRUE(term.WaitForExit()) << path << "\n" << term.Dump();
    EXPECT_EQ(term.ExitCode(), 2) << path;
    EXPECT_NE(term.Output().find(says), std::string::npos) << path << "\n" << term.Output();
  }
}

// A bookmark file that is a FIFO or a directory cannot be used: the error report ends the
// program (a FIFO used to block it for good).
TEST_F(BrokenBooks, BookmarkFileThatIsNoFileEndsThroughTheErrorReport) {
  const std::string book = Write("guide", book_);
  for (const bool fifo : {true, false}) {
    const fs::path bookmarks = dir_ / "guide.BMK";
    fs::remove_all(bookmarks);
    if (fifo) {
      ASSERT_EQ(::mkfifo(bookmarks.c_str(), 0644), 0);
    } else {
      fs::create_directory(bookmarks);
    }
    PtyTerminal term(book, {"2"}, InDir());
    EXPECT_TRUE(term.WaitForText("Abnormal exit: - Error: 5 - Access denied", 19))
        << (fifo ? "FIFO" : "directory") << "\n"
        << term.Dump();
    term.Send(" ");
    ASSERT_TRUE(term.WaitForExit()) << term.Dump();
    EXPECT_EQ(term.ExitCode(), 1);
  }
}

// A name of 254 characters would make a bookmark name past the file system's 255: it is
// shortened in the middle, and the place is kept.
TEST_F(BrokenBooks, LongBookNameGetsAShortenedBookmarkName) {
  const std::string name(254, 'n');
  const std::string book = Write(name, book_);
  {
    PtyTerminal term(book, {"2"}, InDir());
    ASSERT_TRUE(term.WaitForText("Second chapter", 1)) << term.Dump();
    term.Send("q");
    ASSERT_TRUE(term.WaitForExit()) << term.Dump();
    EXPECT_EQ(term.ExitCode(), 0) << term.Dump();
  }
  std::vector<std::string> bookmark_names;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    if (entry.path().extension() == ".BMK") bookmark_names.push_back(entry.path().filename());
  }
  ASSERT_EQ(bookmark_names.size(), 1u);
  EXPECT_EQ(bookmark_names[0], std::string(124, 'n') + "..." + std::string(124, 'n') + ".BMK");
}

// A setting that is not a whole number in range is said before the screen is taken, in a
// message named as the book was started, and the reader goes on with the default once it has
// been read.
TEST_F(BrokenBooks, BadMemorySettingIsSaidBeforeTheScreen) {
  Write("guide", book_);
  for (const char* setting : {"100abc", "0", "abc", "99999999999"}) {
    PtyOptions options = InDir();
    options.environment = {{"EBOOK_HEAP_KB", setting}};
    PtyTerminal term("./guide", {"1"}, options);
    ASSERT_TRUE(term.WaitForText("Press Enter to go on.")) << setting << "\n" << term.Dump();
    EXPECT_NE(term.Output().find("./guide: EBOOK_HEAP_KB must be a whole number of KB"),
              std::string::npos)
        << setting << "\n"
        << term.Dump();
    EXPECT_FALSE(term.AltScreen()) << setting;
    term.Send("\r");
    ASSERT_TRUE(term.WaitForText("First chapter", 1)) << setting << "\n" << term.Dump();
    term.Send("q");
    ASSERT_TRUE(term.WaitForExit()) << setting;
    EXPECT_EQ(term.ExitCode(), 0) << setting;
  }
}

// A save that cannot be made, on the real file system: the directory the reader runs in removed
// while a chapter is open, and a disk full (a file size limit of 0 stands in for one). The
// reader says the place could not be kept and goes on; the old bookmark file stays whole.
TEST_F(BrokenBooks, SaveIntoAVanishedDirectoryOrAFullDiskIsSaidAndTheReaderGoesOn) {
  const std::string book = Write("guide", book_);
  {
    const fs::path gone = dir_ / "gone";
    fs::create_directory(gone);
    PtyOptions options;
    options.working_directory = gone.string();
    PtyTerminal term(book, {"2"}, options);
    ASSERT_TRUE(term.WaitForText("Second chapter", 1)) << term.Dump();
    fs::remove(gone);
    term.Send("q");
    EXPECT_TRUE(term.WaitForText("The place could not be kept: Path not found", 19)) << term.Dump();
    term.Send(" ");
    ASSERT_TRUE(term.WaitForExit()) << term.Dump();
    EXPECT_EQ(term.ExitCode(), 0);
    EXPECT_EQ(term.RestoreProblems(), "");
  }
  const std::vector<std::uint8_t> old_table(500, 7);
  Write("guide.BMK", old_table);
  PtyTerminal term("/bin/sh", {"-c", "ulimit -f 0 && exec \"$0\" 2", book}, InDir());
  ASSERT_TRUE(term.WaitForText("Resume (y/n) ?", 11)) << term.Dump();
  term.Send("n");
  ASSERT_TRUE(term.WaitForText("Second chapter", 1)) << term.Dump();
  term.Send("q");
  EXPECT_TRUE(term.WaitForText("The place could not be kept: Disk write error (full?)", 19))
      << term.Dump();
  term.Send(" ");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitCode(), 0);
  EXPECT_EQ(ReadAll(dir_ / "guide.BMK"), old_table);
  EXPECT_FALSE(fs::exists(dir_ / "guide.BM$"));
}

// Read from a directory nobody can write in (/proc, read-only even for root), two books of the
// same file name keep their places apart in the user's store, and every visit offers its own.
TEST_F(BrokenBooks, SameNamedBooksKeepTheirPlacesInTheStoreFromAReadOnlyDirectory) {
  maker::BookSource source;
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i) lines.push_back("Line " + std::to_string(i));
  source.AddChapter("Long", lines).bookmarkEnabled = true;
  const auto book = maker::BuildBook(source, ReadAll(EBOOK_BINARY));
  fs::create_directories(dir_ / "a");
  fs::create_directories(dir_ / "b");
  const std::string first = Write("a/BOOK.EXE", book);
  const std::string second = Write("b/BOOK.EXE", book);
  const fs::path store = dir_ / "state";
  PtyOptions options;
  options.working_directory = "/proc";
  options.environment = {{"EBOOK_BOOKMARKS", ""}, {"XDG_STATE_HOME", store.string()}};
  const auto read = [&](const std::string& path, const std::string& keys) {
    PtyTerminal term(path, {}, options);
    ASSERT_TRUE(term.WaitForText("Line 1", 1)) << term.Dump();
    term.Send(keys);
    term.Send("q");
    ASSERT_TRUE(term.WaitForExit()) << term.Dump();
    EXPECT_EQ(term.ExitCode(), 0) << term.Dump();
  };
  read(first, "\x1b[6~");            // Page Down: top line 25
  read(second, "\x1b[B\x1b[B\x1b[B");  // three lines down: top line 4
  for (const auto& [path, top] : {std::pair{first, "Line 25"}, std::pair{second, "Line 4"}}) {
    PtyTerminal term(path, {}, options);
    ASSERT_TRUE(term.WaitForText("Resume (y/n) ?", 11)) << term.Dump();
    term.Send("y");
    ASSERT_TRUE(term.WaitForText(top, 1)) << path << "\n" << term.Dump();
    term.Send("q");
    ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  }
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(store / "ebook")) {
    kept.push_back(entry.path().filename().string());
    EXPECT_EQ(fs::status(store / "ebook").permissions() & fs::perms::all, fs::perms::owner_all);
  }
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].rfind("BOOK-", 0), 0u) << kept[0];
  EXPECT_FALSE(fs::exists("/proc/BOOK.BMK"));
}

}  // namespace
