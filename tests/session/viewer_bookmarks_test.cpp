// The bookmark file: where it is kept, what leaving a chapter writes, what start-up reads, the
// resume prompt, a save that fails part-way, and the place kept at every end.
#include <gtest/gtest.h>

#include <functional>

#include "platform/sim/sim_file_system.h"
#include "tests/session/viewer_session.h"

namespace {

using platform::sim::FileOp;
using platform::sim::SimMachine;
using namespace viewer_test;

// An array and not a pointer, because ResumePromptShown takes the length from sizeof, less one for
// the closing zero.
constexpr char kResumeQuestion[] = "You have already started this Chapter. Resume (y/n) ?";

std::vector<std::uint8_t> TableWith(int chapter, int line, std::size_t size = 500) {
  std::vector<std::uint8_t> bytes(size, 0);
  bytes[2 * (chapter - 1)] = static_cast<std::uint8_t>(line & 0xFF);
  bytes[2 * (chapter - 1) + 1] = static_cast<std::uint8_t>(line >> 8);
  return bytes;
}

bool ResumePromptShown(SimMachine& machine) {
  return machine.RowText(11).substr(13, sizeof(kResumeQuestion) - 1) == kResumeQuestion;
}

TEST(Bookmarks, LeavingChapterThreeAtLine41StoresItAtOffsetFour) {
  SimMachine machine;
  InstallBook(machine, ChaptersBook(3, 100));
  GoToLine(machine, "41");
  machine.PushKey(27);
  ASSERT_EQ(RunReader(machine, {kBookPath, "3"}), 0) << machine.Dump();
  EXPECT_EQ(machine.FileBytes(kBookmarkPath), TableWith(3, 41));
  // The new table is first written under this name, so after a good save the rename must have
  // taken it away.
  EXPECT_FALSE(machine.FileExists("C:\\BOOK.BM$"));

  // The next visit asks, and Y shows lines 41 to 64.
  machine.PushKey('y');
  // The same machine runs again and so keeps the file saved above. No exit code comes back,
  // because the keys run out while the reader waits, and the screen can then be examined.
  ASSERT_FALSE(RunReader(machine, {kBookPath, "3"}));
  EXPECT_EQ(ShownTop(machine), 41) << machine.Dump();
  EXPECT_EQ(machine.RowText(24), Padded("Line 64"));
}

// Each case remembers a line for chapter 1 and judges the answer by the line shown at the top. A
// page has 24 lines, so the last page of 100 starts at 100 - 24 + 1 = 77, where both 95 and 500
// end up.
TEST(Bookmarks, ResumePromptAnswers) {
  const struct {
    const char* name;
    int remembered;
    std::function<void(SimMachine&)> keys;
    int top;
  } cases[] = {
      {"Y", 41, [](SimMachine& m) { m.PushKey('Y'); }, 41},
      {"N", 41, [](SimMachine& m) { m.PushKey('N'); }, 1},
      {"n after ignored keys", 41,
       [](SimMachine& m) {
         // Esc leaves a chapter but does not answer this question. It, the 'q', the arrow and the
         // click must be dropped and the 'n' still be taken.
         m.PushKey(27);
         m.PushKey('q');
         m.PushExtended(scan::kDown);
         m.PushClick(platform::MouseButton::Right);
         m.PushKey('n');
       },
       1},
      {"a line within the last page", 95, [](SimMachine& m) { m.PushKey('y'); }, 77},
      {"a line past the last page", 500, [](SimMachine& m) { m.PushKey('y'); }, 77},
      // The entry is signed: 0xFFFF is -1, below 2, and asks nothing.
      {"a negative entry does not ask", -1, [](SimMachine&) {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimMachine machine;
    InstallBook(machine, OneChapterBook(NumberedLines(100)));
    machine.AddFile(kBookmarkPath, TableWith(1, c.remembered));
    c.keys(machine);
    ASSERT_FALSE(RunReader(machine));
    EXPECT_EQ(ShownCounter(machine), std::to_string(c.top) + "/100") << machine.Dump();
    EXPECT_EQ(ShownTop(machine), c.top);
  }
}

TEST(Bookmarks, ThePromptIsAYellowOnBlueBoxOverAClearedScreen) {
  SimMachine machine;
  InstallBook(machine, OneChapterBook(NumberedLines(100)));
  machine.AddFile(kBookmarkPath, TableWith(1, 2));
  ASSERT_FALSE(RunReader(machine));
  ASSERT_TRUE(ResumePromptShown(machine)) << machine.Dump();
  const auto& text = machine.Text();
  // The double-line corners 201 and 188 place the box on columns 12 to 69 and rows 10 to 12.
  EXPECT_EQ(text.At(12, 10).character, 0xC9);
  EXPECT_EQ(text.At(69, 12).character, 0xBC);
  EXPECT_EQ(text.At(12, 10).attribute, 14 + 16 * 1);
  EXPECT_EQ(text.At(14, 11).attribute, 14 + 16 * 1);
  EXPECT_EQ(machine.RowText(1), Padded(""));
}

TEST(Bookmarks, LeavingOnTheFirstPageStoresOneAndTheNextVisitDoesNotAsk) {
  SimMachine machine;
  InstallBook(machine, OneChapterBook(NumberedLines(100)));
  machine.PushKey('q');
  ASSERT_EQ(RunReader(machine), 0);
  EXPECT_EQ(machine.FileBytes(kBookmarkPath), TableWith(1, 1));
  ASSERT_FALSE(RunReader(machine));
  EXPECT_FALSE(ResumePromptShown(machine));
  EXPECT_EQ(ShownTop(machine), 1) << machine.Dump();
}

TEST(Bookmarks, AChapterWithoutBookmarksLeavesTheFileAlone) {
  SimMachine machine;
  maker::BookSource book = OneChapterBook(NumberedLines(100));
  book.chapters[0].bookmarkEnabled = false;
  InstallBook(machine, book);
  machine.PushExtended(scan::kPgDn);
  machine.PushKey(27);
  ASSERT_EQ(RunReader(machine), 0);
  EXPECT_FALSE(machine.FileExists(kBookmarkPath));

  // An entry already there still offers to resume, and stays as it was.
  machine.AddFile(kBookmarkPath, TableWith(1, 30));
  machine.PushKey('y');
  machine.PushExtended(scan::kPgDn);
  machine.PushKey(27);
  ASSERT_EQ(RunReader(machine), 0);
  EXPECT_EQ(machine.FileBytes(kBookmarkPath), TableWith(1, 30));
}

TEST(Bookmarks, ALongerFileGivesItsFirst500BytesAndIsWrittenBackAs500) {
  SimMachine machine;
  InstallBook(machine, OneChapterBook(NumberedLines(100)));
  std::vector<std::uint8_t> long_file = TableWith(1, 41, 600);
  long_file[500] = 7;  // beyond the table: would be chapter 251
  machine.AddFile(kBookmarkPath, long_file);
  machine.PushKey('y');
  machine.PushExtended(scan::kDown);
  machine.PushKey(27);
  ASSERT_EQ(RunReader(machine), 0) << machine.Dump();
  // One line down from 41 is 42. The comparison covers the size too, so the extra 100 bytes, with
  // the 7 at offset 500, must be gone.
  EXPECT_EQ(machine.FileBytes(kBookmarkPath), TableWith(1, 42));
}

TEST(Bookmarks, AShorterFileEndsWithTheReadErrorReport) {
  SimMachine machine;
  InstallBook(machine, OneChapterBook(NumberedLines(100)));
  // Chapter 1's entry lies within these 100 bytes, yet the run must fail: the table is read as one
  // block of 500.
  machine.AddFile(kBookmarkPath, TableWith(1, 41, 100));
  EXPECT_FALSE(RunReader(machine));
  EXPECT_NE(
      machine.RowText(19).find("Abnormal exit: - Error: 100 - Disk read error (end of file?)"),
      std::string::npos)
      << machine.Dump();
  // The first run stopped at the report for want of a key. The second meets the same short file,
  // gets this key and ends with exit code 1.
  machine.PushKey(' ');
  EXPECT_EQ(RunReader(machine), 1);
}

// The new table goes to a file beside the old one and is renamed over it, so a save that fails
// at any step leaves the old table whole and no partial copy behind; the reader says so and
// goes on.
TEST(Bookmarks, AFailedSaveKeepsTheOldFileAndTheReaderGoesOn) {
  const struct {
    const char* name;
    FileOp op;
    int dos_code;
  } cases[] = {
      {"create", FileOp::Create, platform::dos::kAccessDenied},
      {"write", FileOp::Write, platform::dos::kDiskFull},
      {"rename", FileOp::Rename, platform::dos::kAccessDenied},
  };
  // Runs parallel to cases and is indexed by &c - cases, so both lists must keep the same order.
  // That subtraction also needs c to be a reference into the array, not a copy.
  const char* const reasons[] = {"Access denied", "Disk write error (full?)", "Access denied"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimMachine machine;
    InstallBook(machine, OneChapterBook(NumberedLines(100)));
    machine.AddFile(kBookmarkPath, TableWith(1, 30));
    machine.PushKey('y');
    machine.PushExtended(scan::kPgDn);
    machine.PushKey(27);
    machine.FailNext(c.op, c.dos_code);  // only the save creates, writes or renames
    EXPECT_FALSE(RunReader(machine));     // the message waits for a key
    EXPECT_NE(machine.RowText(19).find(std::string("The place could not be kept: ") +
                                       reasons[&c - cases]),
              std::string::npos)
        << machine.Dump();
    // The reader resumed at 30 and paged down to 54 before leaving, so 30 here means that the old
    // table survived and not that the same value was written again.
    EXPECT_EQ(machine.FileBytes(kBookmarkPath), TableWith(1, 30));
    EXPECT_FALSE(machine.FileExists("C:\\BOOK.BM$"));
  }
}

TEST(BookmarkFile, WhereThePlacesAreKept) {
  const viewer::BookIdentity book{"/books/a/GUIDE.EXE", 1000, 0x12345678};
  const std::string digest = viewer::BookDigest(book);
  const std::optional<std::string> unset;
  struct Case {
    viewer::BookmarkSettings settings;
    bool in_current_directory;
    std::string file;
  };
  // The order of choice: the first setting wins even over a file in the current directory, then
  // comes that file, then the second setting if absolute, then the third, and last the plain name.
  // Empty counts as unset. The digest is added under the ebook directories, which books of the
  // same name from different places share.
  const Case cases[] = {
      {{unset, "/state", "/home/me"}, false, "/state/ebook/GUIDE-" + digest + ".BMK"},
      {{unset, unset, "/home/me"}, false, "/home/me/.local/state/ebook/GUIDE-" + digest + ".BMK"},
      {{"", "", "/home/me/"}, false, "/home/me/.local/state/ebook/GUIDE-" + digest + ".BMK"},
      {{unset, "relative", "/home/me"}, false,
       "/home/me/.local/state/ebook/GUIDE-" + digest + ".BMK"},  // not absolute: ignored
      {{unset, "/state", "/home/me"}, true, "GUIDE.BMK"},       // the file there already
      {{".", "/state", "/home/me"}, false, "GUIDE.BMK"},
      {{"/places", "/state", "/home/me"}, true, "/places/GUIDE.BMK"},
      {{unset, unset, unset}, false, "GUIDE.BMK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(viewer::ChooseBookmarkFile("GUIDE", book, c.settings, c.in_current_directory),
              c.file);
  }
  // Another path, size or sum is another book.
  EXPECT_EQ(digest.size(), 8u);
  EXPECT_NE(viewer::BookDigest({"/books/b/GUIDE.EXE", 1000, 0x12345678}), digest);
  EXPECT_NE(viewer::BookDigest({"/books/a/GUIDE.EXE", 1001, 0x12345678}), digest);
  EXPECT_NE(viewer::BookDigest({"/books/a/GUIDE.EXE", 1000, 0x12345679}), digest);
}

TEST(Bookmarks, TheStoreIsMadeAtTheFirstSave) {
  SimMachine machine;
  InstallBook(machine, OneChapterBook(NumberedLines(100)));
  machine.SetEnv("XDG_STATE_HOME", "C:\\STATE");
  machine.PushExtended(scan::kPgDn);
  machine.PushKey(27);
  ASSERT_EQ(RunReader(machine), 0) << machine.Dump();
  EXPECT_FALSE(machine.FileExists(kBookmarkPath));
  // The name ends in a digest of the book, hence the wildcard. The test never makes the STATE or
  // EBOOK directory, so finding the file shows that the save made them.
  const auto found = machine.files().FindFirst("C:\\STATE\\EBOOK\\BOOK-*.BMK", platform::attr::kAny);
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(machine.FileBytes("C:\\STATE\\EBOOK\\" + found.value.name), TableWith(1, 25));
}

// Ctrl-Break and a run-time error end through the report, and keep the place as leaving does.
TEST(Bookmarks, EveryEndKeepsThePlace) {
  for (const bool by_break : {true, false}) {
    SCOPED_TRACE(by_break ? "Ctrl-Break" : "run-time error");
    SimMachine machine;
    InstallBook(machine, OneChapterBook(NumberedLines(100)));
    // An entry of 1 asks nothing, so the page-down is not lost to the resume question, and the 25
    // expected at the end can come only from this run.
    machine.AddFile(kBookmarkPath, TableWith(1, 1));
    machine.PushExtended(scan::kPgDn);
    if (by_break) {
      machine.PushBreak();
      machine.PushWait(10);  // the break flushes the keys typed ahead, not those after this
    } else {
      machine.simPrinter().SetReady(true);
      machine.simFiles().AddDirectory("C:\\OUT");
      machine.PushKey(0, scan::kAltD);  // Print to Disk onto a directory: error 5
      for (const char c : std::string("OUT\r")) machine.PushKey(static_cast<std::uint8_t>(c));
    }
    // The report waits for this key in both cases.
    machine.PushKey(' ');
    EXPECT_EQ(RunReader(machine), 1) << machine.Dump();
    EXPECT_EQ(machine.FileBytes(kBookmarkPath), TableWith(1, 25));
  }
}

TEST(Bookmarks, TheFileIsNamedAfterTheProgramInTheCurrentDirectory) {
  SimMachine machine;
  InstallBook(machine, OneChapterBook(NumberedLines(100)), "C:\\BOOKS\\GUIDE.EXE");
  machine.simFiles().AddDrive('D');
  machine.simFiles().AddDirectory("D:\\WORK");
  machine.AddFile("D:\\WORK\\GUIDE.BMK", TableWith(1, 41));
  // Must change the current drive as well as the directory, which the next line confirms.
  // Otherwise the bare bookmark name would be looked up on C.
  ASSERT_EQ(machine.files().ChangeDirectory("D:\\WORK"), 0);
  ASSERT_EQ(machine.simFiles().FullPath("X"), "D:\\WORK\\X") << "the sim keeps a current drive";
  machine.PushKey('y');
  machine.PushExtended(scan::kDown);
  machine.PushKey(27);
  ASSERT_EQ(RunReader(machine, {"C:\\BOOKS\\GUIDE.EXE"}), 0) << machine.Dump();
  EXPECT_EQ(machine.FileBytes("D:\\WORK\\GUIDE.BMK"), TableWith(1, 42));
  EXPECT_FALSE(machine.FileExists("C:\\BOOKS\\GUIDE.BMK"));
}

// Told to end while the resume question is open: the remembered place is kept, not reset to 1.
TEST(Bookmarks, TerminateAtTheResumePromptKeepsTheRememberedLine) {
  SimMachine machine;
  InstallBook(machine, OneChapterBook(NumberedLines(100)));
  machine.AddFile(kBookmarkPath, TableWith(1, 41));
  // Since Esc and other keys do not answer the question, the run can end with 0 only if the prompt
  // acts on the terminate request itself.
  machine.PushTerminate();
  EXPECT_EQ(RunReader(machine), 0) << machine.Dump();
  EXPECT_EQ(machine.FileBytes(kBookmarkPath), TableWith(1, 41));
}

}  // namespace
