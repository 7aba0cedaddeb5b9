// Opening the book on the sim machine: the records as read, a one-chapter book opened at once,
// chapter texts cut short by the end of the file, and the data the reader refuses.
#include "book/open_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "book/book_data_offset.h"
#include "support/book_fixture.h"
#include "support/sim_session.h"

namespace {

using sim_test::kDataStart;
using sim_test::kGuidePath;

// Offsets behind the start of the book data.
constexpr std::size_t kCountAt = 0;
// The offset is stored low byte first and counts from the start of the file, not from the start of
// the book data.
constexpr std::size_t kTableOffsetAt = 9;
// The header takes 380 bytes: it starts at 13, and the first chapter's text follows at 13 + 380 =
// 393.
constexpr std::size_t kHeaderAt = 13;
// A one-chapter book has neither table offset nor header, so its single 81-byte entry begins where
// a larger book keeps the table offset.
constexpr std::size_t kSingleEntryAt = 9;
constexpr std::size_t kDataLengthInEntry = 70;

// Holds copies made while the program is still running, so that a test can check them after the
// run.
struct Opened {
  book::BookState book;
  // Chapter n sits at index n - 1. The vector stays empty for a one-chapter book, whose
  // chapterTable is null.
  std::vector<book::ChapterEntry> table;  // entries 1..chapterCount
  std::vector<std::uint8_t> compressed;
};

// Runs OpenBook on the file and keeps what it read.
Opened OpenOn(sim_test::SimSession& session, const std::vector<std::uint8_t>& file,
              std::vector<std::string> args = {kGuidePath}) {
  session.machine.AddFile(kGuidePath, file);
  Opened opened;
  // A refused book ends the run inside OpenBook, so the copying behind that call is skipped and
  // `opened` is returned as it was built.
  session.RunBody(std::move(args), [&](app::Program& program) {
    book::OpenBook(program.session, program.book, program.BookPath());
    opened.book = program.book;
    if (program.book.chapterTable != nullptr) {
      for (int n = 1; n <= program.book.chapterCount; ++n) {
        opened.table.push_back(program.book.TableEntry(n));
      }
    }
    // The text is kept still compressed; it is empty unless OpenBook has already opened a chapter.
    const auto bytes = program.book.compressed.Bytes();
    opened.compressed.assign(bytes.begin(), bytes.end());
  });
  return opened;
}

// The numbers set in the header differ from one field to the next, so that a value read from a
// neighbouring field is noticed.
TEST(OpenBook, ReadsTheLeadInHeaderAndChapterTable) {
  maker::BookSource source = sim_test::NumberedBook(3);
  source.titleLines = {"First title line", "Second", std::string(70, 'T')};
  source.titleAlign = 2;
  source.titleBoxStyle = 8;
  source.backdropChar = 176;
  source.helpFg = 11;
  source.helpBg = 5;
  source.menuLeft = 12;
  source.menuTop = 4;
  source.menuSelectBg = 6;
  source.menuLetterFg = 13;
  source.startCommand = "RIVUDA SHOW.PIC";
  source.exitCommand = "ECHO bye";
  // Index 1 is the second chapter. The first keeps printing allowed, so the checks below can tell
  // the two entries apart.
  source.chapters[1].printEnabled = false;
  source.chapters[1].statusFg = 9;
  source.chapters[1].statusBg = 3;
  const std::vector<std::uint8_t> file = sim_test::BuildTestBook(source);

  sim_test::SimSession session;
  const Opened opened = OpenOn(session, file);
  ASSERT_EQ(session.exitCode, 0) << session.exhaustedReason;
  const book::BookState& b = opened.book;
  EXPECT_EQ(b.chapterCount, 3);
  EXPECT_EQ(b.dictionaryOffset, 0u);
  EXPECT_EQ(b.fontOffset, 0u);
  // Joins three bytes, lowest first; the shifts bind tighter than the ORs. Bytes 0x10, 0x32, 0x00
  // would give 0x3210.
  const std::uint32_t table_offset = file[kDataStart + kTableOffsetAt] |
                                     file[kDataStart + kTableOffsetAt + 1] << 8 |
                                     file[kDataStart + kTableOffsetAt + 2] << 16;
  EXPECT_EQ(b.chapterTableOffset, table_offset);
  EXPECT_EQ(b.header.titleLines, source.titleLines);
  EXPECT_EQ(b.header.titleAlign, 2);
  EXPECT_EQ(b.header.titleBoxStyle, 8);
  EXPECT_EQ(b.header.backdropChar, 176);
  EXPECT_EQ(b.header.helpFg, 11);
  EXPECT_EQ(b.header.helpBg, 5);
  EXPECT_EQ(b.header.menuLeft, 12);
  EXPECT_EQ(b.header.menuTop, 4);
  EXPECT_EQ(b.header.menuSelectBg, 6);
  EXPECT_EQ(b.header.menuLetterFg, 13);
  EXPECT_EQ(b.header.startCommand, "RIVUDA SHOW.PIC");
  EXPECT_EQ(b.header.exitCommand, "ECHO bye");

  // Stops the test on a wrong count, because the lines below index the vector up to 2.
  ASSERT_EQ(opened.table.size(), 3u);
  EXPECT_EQ(opened.table[0].title, "Chapter 1");
  EXPECT_EQ(opened.table[2].title, "Chapter 3");
  EXPECT_TRUE(opened.table[0].printEnabled);
  EXPECT_FALSE(opened.table[1].printEnabled);
  EXPECT_EQ(opened.table[1].statusFg, 9);
  EXPECT_EQ(opened.table[1].statusBg, 3);
  // The first text lies right behind the header; each entry finds its own.
  EXPECT_EQ(opened.table[0].dataOffset, kDataStart + 393);
  EXPECT_GT(opened.table[1].dataOffset, opened.table[0].dataOffset);
  EXPECT_EQ(b.currentEntryBuffer, nullptr) << "no chapter is open before the menu";
  EXPECT_TRUE(opened.compressed.empty());
}

// 250 is the largest count accepted, as 251 is refused further down. Checking the last two titles
// catches a read that slips by one entry at the end of the table.
TEST(OpenBook, TableOf250ChaptersFillsItExactly) {
  sim_test::SimSession session;
  const Opened opened = OpenOn(session, sim_test::BuildTestBook(sim_test::NumberedBook(250)));
  ASSERT_EQ(session.exitCode, 0) << session.exhaustedReason;
  ASSERT_EQ(opened.table.size(), 250u);
  EXPECT_EQ(opened.table[249].title, "Chapter 250");
  EXPECT_EQ(opened.table[248].title, "Chapter 249");
}

TEST(OpenBook, OneChapterBookIsOpenedAtOnce) {
  maker::BookSource source;
  source.startCommand = "NEVER.EXE";  // a one-chapter book has no header to carry it
  // Differs from the chapter's statusFg of 12, so that the check of helpFg below shows which of
  // the two was used.
  source.helpFg = 1;
  maker::ChapterSource& chapter = source.AddChapter("Only", {"Alone", "in the book"});
  chapter.statusFg = 12;
  chapter.statusBg = 2;
  chapter.textFg = 10;
  chapter.printEnabled = false;
  const std::vector<std::uint8_t> file = sim_test::BuildTestBook(source);

  sim_test::SimSession session;
  const Opened opened = OpenOn(session, file);
  ASSERT_EQ(session.exitCode, 0) << session.exhaustedReason;
  const book::BookState& b = opened.book;
  EXPECT_EQ(b.chapterCount, 1);
  // No table is built for a single chapter; its entry is found in `current` instead.
  EXPECT_EQ(b.chapterTable, nullptr);
  EXPECT_EQ(b.header.startCommand, "");
  EXPECT_EQ(b.header.titleLines[0], "");
  EXPECT_EQ(b.header.menuItemFg, 0);
  EXPECT_EQ(b.header.helpFg, 12) << "help colours come from the chapter's status colours";
  EXPECT_EQ(b.header.helpBg, 2);
  EXPECT_EQ(b.current.title, "Only");
  EXPECT_FALSE(b.settings.printEnabled);
  EXPECT_EQ(b.settings.textFg, 10);
  EXPECT_EQ(b.currentChapter, 1);
  EXPECT_EQ(opened.compressed.size(), b.settings.dataLength);

  // Declared before `text`, which works in this buffer, so that the buffer is destroyed after it.
  std::vector<std::byte> lines(book::ChapterText::kChapterBufferBytes);
  book::ChapterText text(lines.data(), book::ChapterText::kChapterSlots);
  // The compressed bytes can be expanded only with the code table of the same chapter, so getting
  // both lines back checks the two together.
  book::ExpandText(text, opened.compressed, b.current.codeTable);
  ASSERT_EQ(text.lineCount, 2);
  EXPECT_EQ(text.Line(1), "Alone");
  EXPECT_EQ(text.Line(2), "in the book");
}

TEST(OpenBook, ChapterTextReachingPastTheEndReadsWhatIsThere) {
  std::vector<std::uint8_t> file = sim_test::BuildTestBook(sim_test::NumberedBook(1));
  // The length field of the only chapter: 9 + 70 = 79 bytes behind the start of the book data.
  const std::size_t length_at = kDataStart + kSingleEntryAt + kDataLengthInEntry;
  const std::uint16_t stored = file[length_at] | file[length_at + 1] << 8;
  sim_test::PutLe16(file, length_at, static_cast<std::uint16_t>(stored + 5000));

  sim_test::SimSession session;
  const Opened opened = OpenOn(session, file);
  ASSERT_EQ(session.exitCode, 0) << session.exhaustedReason;
  // dataOffset counts from the start of the file, so the difference is what lies between the start
  // of the text and the end of the file. A short text is accepted, while a short record ends in a
  // read error.
  EXPECT_EQ(opened.compressed.size(), file.size() - opened.book.settings.dataOffset);
}

// The reader is told why, once: after one key the program ends with code 1 and the error
// report adds nothing (it would wait for a second key).
void ExpectRefused(const std::vector<std::uint8_t>& file, const std::string& message) {
  // With no key scripted, the run stops where the message waits: there is no exit code, and the
  // message is still on the screen.
  sim_test::SimSession first;
  OpenOn(first, file);
  EXPECT_FALSE(first.exitCode.has_value()) << "no key was waited for";
  EXPECT_NE(sim_test::FindRow(first.machine, message), 0) << first.machine.Dump();

  // One key is scripted. If the error report waited as well, the script would run out and exitCode
  // would stay empty instead of being 1.
  sim_test::SimSession second;
  second.machine.PushKey(' ');
  OpenOn(second, file);
  EXPECT_EQ(second.exitCode, 1) << message << "\n" << second.exhaustedReason;
}

TEST(OpenBook, RefusesDataOutsideTheFormat) {
  const std::vector<std::uint8_t> book = sim_test::BuildTestBook(sim_test::NumberedBook(2));
  // 0 and 251 lie just outside the accepted 1 to 250; 255 is the most the count byte can hold.
  for (const int count : {0, 251, 255}) {
    std::vector<std::uint8_t> file = book;
    file[kDataStart + kCountAt] = static_cast<std::uint8_t>(count);
    ExpectRefused(file, "This book is damaged: it claims " + std::to_string(count) + " chapters.");
  }
  std::vector<std::uint8_t> file = sim_test::BuildTestBook(sim_test::NumberedBook(1));
  // One byte more than the longest text accepted, and still within the 16-bit length field.
  sim_test::PutLe16(file, kDataStart + kSingleEntryAt + kDataLengthInEntry, 50001);
  ExpectRefused(file, "This book is damaged: chapter 1 claims 50001 bytes of text.");
}

TEST(OpenBook, TextOfExactly50000BytesIsRead) {
  std::vector<std::uint8_t> file = sim_test::BuildTestBook(sim_test::NumberedBook(1));
  const std::size_t entry_at = kDataStart + kSingleEntryAt;
  // The entry's offset field begins at byte 66; its two low bytes are enough for an offset below
  // 65536.
  const std::uint32_t data_offset = file[entry_at + 66] | file[entry_at + 67] << 8;
  // Makes the file end exactly 50000 bytes behind the start of the text, so that the new length is
  // fully backed by data. The filler is only counted here, not expanded.
  file.resize(data_offset + 50000, 0x11);
  sim_test::PutLe16(file, kDataStart + kSingleEntryAt + kDataLengthInEntry, 50000);
  sim_test::SimSession session;
  const Opened opened = OpenOn(session, file);
  ASSERT_EQ(session.exitCode, 0) << session.exhaustedReason;
  EXPECT_EQ(opened.compressed.size(), 50000u);
}

TEST(OpenBook, RecordCutShortIsADiskReadError) {
  const std::vector<std::uint8_t> several = sim_test::BuildTestBook(sim_test::NumberedBook(3));
  const std::vector<std::uint8_t> single = sim_test::BuildTestBook(sim_test::NumberedBook(1));
  const std::uint32_t table_offset =
      several[kDataStart + kTableOffsetAt] | several[kDataStart + kTableOffsetAt + 1] << 8;
  struct Case {
    const char* name;
    // A reference, so `several` and `single` must outlive the cases.
    const std::vector<std::uint8_t>& book;
    std::size_t keep_bytes;
  };
  // The last three cuts each drop a record's final byte: 379 of the header's 380, 242 of the
  // table's 3 * 81 = 243, and 80 of the single entry's 81.
  const Case cases[] = {
      {"lead-in", single, kDataStart + 5},
      {"header", several, kDataStart + kHeaderAt + 379},
      {"last table entry", several, table_offset + 3 * 81 - 1},
      {"the only chapter's entry", single, kDataStart + kSingleEntryAt + 80},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> file(c.book.begin(), c.book.begin() + c.keep_bytes);
    sim_test::SimSession session;
    OpenOn(session, file);
    EXPECT_NE(sim_test::FindRow(session.machine, "Disk read error (end of file?)"), 0)
        << c.name << "\n"
        << session.machine.Dump();
  }
}

TEST(FindBookDataOffset, StartsBehindTheExecutableImage) {
  sim_test::SimSession session;
  session.machine.AddFile(kGuidePath, sim_test::BuildTestBook(sim_test::NumberedBook(2)));
  std::uint32_t offset = 0;
  bool known = false;
  // The body does not call OpenBook: the offset is already known when the body starts.
  session.RunBody({kGuidePath}, [&](app::Program& program) {
    offset = program.book.dataOffset;
    known = program.book.dataOffsetKnown;
  });
  EXPECT_EQ(offset, kDataStart);
  EXPECT_TRUE(known);
}

TEST(OpenBook, RefusesAFileThatIsNoExecutable) {
  const std::string text = "Just some notes, not a book at all.";
  // Without a key the run stops at the message, which can then be read; with one it goes on to the
  // exit code.
  for (const bool key : {false, true}) {
    sim_test::SimSession session;
    session.machine.AddFile("C:\\NOTES.TXT", text);
    if (key) session.machine.PushKey(' ');
    bool opened = false;
    session.RunBody({"C:\\NOTES.TXT"}, [&](app::Program& program) {
      EXPECT_FALSE(program.book.dataOffsetKnown);
      book::OpenBook(program.session, program.book, program.BookPath());
      // Reached only if OpenBook returns, which it must not do for a refused file.
      opened = true;
    });
    EXPECT_FALSE(opened);
    if (key) {
      EXPECT_EQ(session.exitCode, 1);
    } else {
      EXPECT_NE(sim_test::FindRow(session.machine, "This file holds no book: NOTES."), 0)
          << session.machine.Dump();
    }
  }
}

}  // namespace
