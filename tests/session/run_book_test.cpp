// The main driver on the sim machine: the memory check at its limit, which reading mode the
// command line chooses, where the bookmark file goes, and a whole run giving back every buffer.
#include "app/run_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "support/book_fixture.h"
#include "support/sim_session.h"

namespace {

using sim_test::FindRow;
using sim_test::kGuidePath;

constexpr std::uint8_t kEsc = 27;

// Heap bytes in use when the driver starts (the modules started before it).
std::size_t HeapUsedAtStart() {
  sim_test::SimSession session;
  std::size_t used = 0;
  // Everything outside the largest free block counts as used, so a heap of this many bytes plus N
  // starts the driver with a largest free block of N. That holds only while the start-up modules
  // take the same amount whatever the heap size.
  session.RunBody([&](app::Program& program) {
    used = program.run_time.heap().size_bytes() - program.run_time.heap().LargestFreeBlock();
  });
  return used;
}

// Tries the limit from both sides. If the modules held 2000 bytes, a heap of 2000 plus the limit
// must pass and one byte less must be refused.
TEST(RunBook, MemoryCheckAcceptsExactly63000Bytes) {
  const std::vector<std::uint8_t> book = sim_test::BuildTestBook(sim_test::NumberedBook(4));
  const std::size_t used = HeapUsedAtStart();
  {
    sim_test::SimSession session;
    session.heapBytes = used + app::kMinimumFreeBlockBytes;
    session.machine.AddFile(kGuidePath, book);
    session.Run({kGuidePath});
    // FindRow gives 0 when the text is on no row, since screen rows count from 1. No key is
    // scripted, so the run stops at its first wait and leaves that screen to be looked at.
    EXPECT_EQ(FindRow(session.machine, "Insufficient Memory to Execute"), 0);
    EXPECT_NE(FindRow(session.machine, "Chapter 4"), 0) << session.machine.Dump();
  }
  sim_test::SimSession session;
  session.heapBytes = used + app::kMinimumFreeBlockBytes - 1;
  session.machine.AddFile(kGuidePath, book);
  session.Run({kGuidePath});
  EXPECT_NE(FindRow(session.machine, "Insufficient Memory to Execute"), 0)
      << session.machine.Dump();

  // The same refusal with a key to answer it: the program must then end with code 0, leaving a
  // blank screen and a visible cursor.
  sim_test::SimSession answered;
  answered.heapBytes = used + app::kMinimumFreeBlockBytes - 1;
  answered.machine.AddFile(kGuidePath, book);
  answered.machine.PushKey(' ');
  EXPECT_EQ(answered.Run({kGuidePath}), 0) << answered.exhaustedReason;
  for (int row = 1; row <= platform::kRows; ++row) {
    EXPECT_EQ(answered.machine.RowText(row), std::string(80, ' ')) << "row " << row;
  }
  EXPECT_TRUE(answered.machine.Text().cursor.visible);
}

// Each start-up step shows its own trouble before the next step could: a damaged file before
// short memory, short memory before a short bookmark file, the bookmark file before the book.
TEST(RunBook, StartUpStepsComeInTheirOrder) {
  const std::vector<std::uint8_t> good = sim_test::BuildTestBook(sim_test::NumberedBook(4));
  std::vector<std::uint8_t> damaged = good;
  // One bit is flipped and the file is not resealed, so its contents no longer agree with their
  // check.
  damaged[200] ^= 1;
  std::vector<std::uint8_t> no_chapters = good;
  // Resealing after the change keeps the file check content, so the missing chapters can only be
  // noticed once the book itself is opened.
  no_chapters[sim_test::kDataStart] = 0;
  sim_test::Reseal(no_chapters);
  const std::size_t short_heap = HeapUsedAtStart() + app::kMinimumFreeBlockBytes - 1;
  struct Case {
    // A reference to one of the vectors above, which must outlive the table.
    const std::vector<std::uint8_t>& book;
    bool short_memory;
    bool short_bookmarks;
    // Null means that no message is expected to wait and the run must end by itself with code 0.
    const char* shown;
    const char* not_shown;
  };
  // Each row arms more than one trouble at once, and only the earliest may show. The last row
  // needs enough memory, or the memory message would hide the bookmark error it is after.
  const Case cases[] = {
      // The warning's pause ends by itself and the program with it: no message waits.
      {damaged, true, true, nullptr, "Insufficient Memory to Execute"},
      {good, true, true, "Insufficient Memory to Execute", "Disk read error"},
      {no_chapters, false, true, "Disk read error (end of file?)", "This book is damaged"},
  };
  for (const Case& c : cases) {
    sim_test::SimSession session;
    if (c.short_memory) session.heapBytes = short_heap;
    session.machine.AddFile(kGuidePath, c.book);
    // Ten bytes are too few for a bookmark file, so reading it runs into the end of the file.
    if (c.short_bookmarks) session.machine.AddFile("C:\\GUIDE.BMK", std::vector<std::uint8_t>(10));
    session.Run({kGuidePath});
    if (c.shown == nullptr) {
      EXPECT_EQ(session.exitCode, 0) << session.exhaustedReason;
    } else {
      EXPECT_NE(FindRow(session.machine, c.shown), 0) << c.shown << "\n" << session.machine.Dump();
    }
    EXPECT_EQ(FindRow(session.machine, c.not_shown), 0) << c.not_shown;
  }
}

TEST(RunBook, ArgumentOneChoosesTheReadingMode) {
  const std::vector<std::uint8_t> sixteen = sim_test::BuildTestBook(sim_test::NumberedBook(16));
  const std::vector<std::uint8_t> single = sim_test::BuildTestBook(sim_test::NumberedBook(1));
  struct Case {
    const std::vector<std::uint8_t>& book;
    std::vector<std::string> extra_args;
    int opened;  // the chapter shown at once; 0 = the menu
  };
  // 257 and 259 would turn into 1 and 3 if the number were cut to one byte, and the eleven-digit
  // number does not fit in 32 bits; all three must lead to the menu. A leading zero is accepted,
  // trailing letters are not, and a second argument is ignored. A one-chapter book opens its
  // chapter whatever the argument says.
  const Case cases[] = {
      {sixteen, {}, 0},         {sixteen, {"3"}, 3},   {sixteen, {"16"}, 16},
      {sixteen, {"03"}, 3},     {sixteen, {"0"}, 0},   {sixteen, {"17"}, 0},
      {sixteen, {"257"}, 0},    {sixteen, {"259"}, 0}, {sixteen, {"abc"}, 0},
      {sixteen, {"-3"}, 0},     {sixteen, {"3x"}, 0},  {sixteen, {"99999999999"}, 0},
      {sixteen, {"2", "5"}, 2}, {single, {}, 1},       {single, {"5"}, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {kGuidePath};
    args.insert(args.end(), c.extra_args.begin(), c.extra_args.end());
    const std::string label = c.extra_args.empty() ? "no argument" : "argument " + c.extra_args[0];
    sim_test::SimSession session;
    session.machine.AddFile(kGuidePath, c.book);
    session.Run(args);
    // With no keys scripted, a missing exit code proves that the program is waiting at its first
    // screen, which the checks below then read.
    ASSERT_FALSE(session.exitCode.has_value()) << label;
    if (c.opened == 0) {
      EXPECT_NE(FindRow(session.machine, "Chapter 1"), 0) << label << session.machine.Dump();
      EXPECT_EQ(FindRow(session.machine, "Text of chapter"), 0) << label;
    } else {
      // The search matches part of a row, so "Text of chapter 1" would also be found in chapter
      // 16. Chapter 1 is therefore expected only with the one-chapter book.
      EXPECT_EQ(FindRow(session.machine, "Text of chapter " + std::to_string(c.opened)), 1)
          << label << session.machine.Dump();
    }
  }
}

TEST(RunBook, DirectOpenEndsWhenTheChapterIsLeft) {
  sim_test::SimSession session;
  session.machine.AddFile(kGuidePath, sim_test::BuildTestBook(sim_test::NumberedBook(16)));
  // A single Esc has to end the whole run. If leaving the chapter led to the menu, the next wait
  // would find the script empty and there would be no exit code.
  session.machine.PushKey(kEsc);
  EXPECT_EQ(session.Run({kGuidePath, "3"}), 0) << session.exhaustedReason;
  EXPECT_TRUE(session.machine.simConsole().ScriptEmpty());
  // The bookmark file is the program's name in the current directory, not the book's.
  EXPECT_TRUE(session.machine.FileExists("C:\\GUIDE.BMK"));
  EXPECT_FALSE(session.machine.FileExists("C:\\BOOKS\\GUIDE.BMK"));
}

TEST(RunBook, EveryReadingModeGivesBackEveryBuffer) {
  struct Case {
    const char* name;
    int chapters;
    std::vector<std::string> extra_args;
    // Must be exactly the keys the run uses up: a key too few leaves no exit code, a key too many
    // leaves the script not empty. In the first case Enter opens a chapter, Esc returns to the
    // menu and the second Esc ends.
    std::vector<std::uint8_t> keys;
  };
  const Case cases[] = {
      {"menu, one chapter read", 4, {}, {13, kEsc, kEsc}},
      {"direct open", 4, {"2"}, {kEsc}},
      {"one-chapter book", 1, {}, {kEsc}},
  };
  for (const Case& c : cases) {
    sim_test::SimSession session;
    session.machine.AddFile(kGuidePath,
                            sim_test::BuildTestBook(sim_test::NumberedBook(c.chapters)));
    for (const std::uint8_t key : c.keys) session.machine.PushKey(key);
    std::vector<std::string> args = {kGuidePath};
    args.insert(args.end(), c.extra_args.begin(), c.extra_args.end());
    std::size_t free_before = 0;
    std::size_t free_after = 0;
    bool book_closed = false;
    session.RunBody(args, [&](app::Program& program) {
      // Measured inside the body, right around RunBook, so memory the modules took at start-up
      // does not enter the comparison.
      free_before = program.run_time.heap().TotalFree();
      app::RunBook(program);
      free_after = program.run_time.heap().TotalFree();
      book_closed = !program.book.fileOpen;
    });
    EXPECT_EQ(session.exitCode, 0) << c.name << "\n" << session.exhaustedReason;
    EXPECT_TRUE(session.machine.simConsole().ScriptEmpty()) << c.name;
    EXPECT_EQ(free_after, free_before) << c.name;
    EXPECT_TRUE(book_closed) << c.name;
    EXPECT_EQ(session.machine.simFiles().openFileCount(), 0) << c.name;
  }
}

TEST(RunBook, DamagedBookIsNeverOpened) {
  std::vector<std::uint8_t> file = sim_test::BuildTestBook(sim_test::NumberedBook(3));
  file[file.size() - 10] ^= 0xff;  // inside the second covered block
  sim_test::SimSession session;
  session.machine.AddFile(kGuidePath, file);
  session.machine.AddFile("C:\\GUIDE.BMK", std::vector<std::uint8_t>(500, 0));
  session.machine.PushKey(' ');
  bool opened = false;
  session.RunBody({kGuidePath}, [&](app::Program& program) {
    app::RunBook(program);
    // Reached only if RunBook returns. Exit code 0 with this still false shows that the program
    // was ended from within RunBook.
    opened = true;
  });
  EXPECT_EQ(session.exitCode, 0) << session.exhaustedReason;
  EXPECT_FALSE(opened);
  // The bookmark file must come through byte for byte, so the refusal has to happen before
  // anything is written to it.
  EXPECT_EQ(session.machine.FileBytes("C:\\GUIDE.BMK"), std::vector<std::uint8_t>(500, 0));
}

}  // namespace
