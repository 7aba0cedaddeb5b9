// Opening the book: the fixed records at the book data's offset, a chapter's compressed text, and
// the heap buffers of the open chapter.
#include "book/open_book.h"

#include <array>
#include <cstring>
#include <string>

#include "book/book_data_offset.h"
#include "book/little_endian.h"
#include "screen/message_bar.h"

namespace book {

namespace {

// The block belongs to the caller, who later hands Release the same size again, so each buffer
// here is taken and given back with one shared constant.
std::byte* TakeZeroed(platform::RunTime& rt, std::size_t size_bytes) {
  std::byte* block = rt.Allocate(size_bytes);
  std::memset(block, 0, size_bytes);
  return block;
}

// Data outside the format is refused rather than read past a buffer; the reader is told why and
// the program ends with code 1, the error report staying silent.
[[noreturn]] void RefuseBook(screen::Session& session, const std::string& why) {
  screen::ShowMessage(session.toolkit, "This book is damaged: " + why + ".");
  session.run_time.HaltReported(1);
}

}  // namespace

// Works through a file handle of its own, closed before returning; book.file stays untouched until
// OpenBook. It has to run before OpenBook, which relies on the two fields set here.
void FindBookDataOffset(screen::Session& session, BookState& book, const std::string& path) {
  platform::RunTime& rt = session.run_time;
  const platform::FileHandle file = rt.OpenFile(path, platform::OpenMode::Read);
  const std::uint32_t file_size = rt.FileSize(file);
  const std::optional<std::uint32_t> offset = DataOffsetOfFile(
      [&](std::uint64_t at, std::span<std::uint8_t> into) {
        // The narrowing loses nothing for a position inside the file, because the file's size is
        // itself a 32-bit number.
        rt.Seek(file, static_cast<std::uint32_t>(at));
        rt.ReadExact(file, into.data(), into.size());
        return true;
      },
      file_size);
  rt.CloseFile(file);
  // The 0 stored when nothing was found is only a filler; dataOffsetKnown is what tells it from a
  // real offset.
  book.dataOffset = offset.value_or(0);
  book.dataOffsetKnown = offset.has_value();
}

void OpenBook(screen::Session& session, BookState& book, const std::string& path) {
  platform::RunTime& rt = session.run_time;
  book.filePath = path;

  // Tested before any buffer is taken or the file opened, so this refusal has nothing to give
  // back.
  if (!book.dataOffsetKnown) {
    screen::ShowMessage(session.toolkit,
                        "This file holds no book: " + session.toolkit.NamePart(path) + ".");
    rt.HaltReported(1);
  }
  book.headerBuffer = TakeZeroed(rt, kHeaderBytes);
  book.header = BookHeader{};
  book.file = rt.OpenFile(path, platform::OpenMode::Read);
  book.fileOpen = true;
  // The lead-in and the record behind it are then read in sequence without another seek, so the
  // order of the reads below must follow the order in the file.
  rt.Seek(book.file, book.dataOffset);

  std::array<std::uint8_t, kLeadInBytes> lead_in_bytes{};
  rt.ReadExact(book.file, lead_in_bytes.data(), lead_in_bytes.size());
  const BookLeadIn lead_in = ParseLeadIn(lead_in_bytes);
  // A count of 0 would otherwise fall through to the one-chapter path, and one above the limit
  // would carry the loop below past the fixed-size chapter table.
  if (lead_in.chapterCount == 0 || lead_in.chapterCount > kMaxChapters) {
    RefuseBook(session, "it claims " + std::to_string(lead_in.chapterCount) + " chapters");
  }
  book.chapterCount = lead_in.chapterCount;
  book.dictionaryOffset = lead_in.dictionaryOffset;
  book.fontOffset = lead_in.fontOffset;

  // What follows the lead-in depends on the count: the table's offset and then the header for two
  // or more chapters, the single chapter's entry otherwise.
  if (book.chapterCount >= 2) {
    book.chapterTable = TakeZeroed(rt, kChapterTableBytes);
    std::array<std::uint8_t, kTableOffsetBytes> table_offset{};
    rt.ReadExact(book.file, table_offset.data(), table_offset.size());
    book.chapterTableOffset = Get32(table_offset, 0);
    rt.ReadExact(book.file, book.headerBuffer, kHeaderBytes);
    book.header = ParseHeader(std::span<const std::uint8_t, kHeaderBytes>(
        reinterpret_cast<const std::uint8_t*>(book.headerBuffer), kHeaderBytes));
    // The stored table offset is a position in the whole file; book.dataOffset is not added to it.
    rt.Seek(book.file, book.chapterTableOffset);
    for (int chapter = 1; chapter <= book.chapterCount; ++chapter) {
      // Entries lie back to back from chapter 1 on, so chapter 3 starts at 2 x 81 = byte 162.
      rt.ReadExact(book.file, book.chapterTable + (chapter - 1) * kEntryBytes, kEntryBytes);
    }
    return;
  }

  // One chapter: opened at once, as a chapter named on the command line is.
  std::array<std::uint8_t, kEntryBytes> entry{};
  rt.ReadExact(book.file, entry.data(), entry.size());
  // Fills book.settings, which the help colours and the text's offset and length below are taken
  // from, so it must come first.
  TakeCurrentEntry(session, book, entry);
  book.header.helpFg = book.settings.statusFg;
  book.header.helpBg = book.settings.statusBg;
  // Set before the text is read because a refusal in ReadChapterData names this number.
  book.currentChapter = 1;
  ReadChapterData(session, book, book.settings.dataOffset, book.settings.dataLength);
}

void ReadChapterData(screen::Session& session, BookState& book, std::uint32_t offset,
                     std::uint16_t length) {
  // A 16-bit length can reach 65,535, more than the buffer holds: 60,000 is refused, 50,000 still
  // fits.
  if (length > kCompressedTextBytes) {
    RefuseBook(session, "chapter " + std::to_string(book.currentChapter) + " claims " +
                            std::to_string(length) + " bytes of text");
  }
  platform::RunTime& rt = session.run_time;
  ReleaseChapterData(session, book);
  CompressedText& text = book.compressed;
  // Full capacity is taken whatever the length, which lets ReleaseChapterData pass a constant
  // size.
  text.buffer = rt.Allocate(kCompressedTextBytes);
  rt.Seek(book.file, offset);
  text.bytesRead = rt.ReadSome(book.file, text.buffer, length);
}

void ReleaseChapterData(screen::Session& session, BookState& book) {
  CompressedText& text = book.compressed;
  if (text.buffer == nullptr) return;
  session.run_time.Release(text.buffer, kCompressedTextBytes);
  text = CompressedText{};
}

void TakeCurrentEntry(screen::Session& session, BookState& book,
                      std::span<const std::uint8_t, kEntryBytes> entry) {
  // The old buffer goes before the new entry is copied, so `entry` must not point into
  // book.currentEntryBuffer.
  ReleaseCurrentEntry(session, book);
  book.currentEntryBuffer = TakeZeroed(session.run_time, kEntryBytes);
  std::memcpy(book.currentEntryBuffer, entry.data(), kEntryBytes);
  book.current = ParseEntry(entry);
  book.settings = book.current;
}

// Only the raw bytes go; book.current and book.settings keep their last values.
void ReleaseCurrentEntry(screen::Session& session, BookState& book) {
  if (book.currentEntryBuffer == nullptr) return;
  session.run_time.Release(book.currentEntryBuffer, kEntryBytes);
  book.currentEntryBuffer = nullptr;
}

void TakeLineArray(screen::Session& session, BookState& book) {
  ReleaseLineArray(session, book);
  // Not cleared: a line is written before it is read, and clearing would make the pages of all
  // 790 slots cost memory for a chapter of a few lines.
  book.text = ChapterText(session.run_time.Allocate(ChapterText::kChapterBufferBytes),
                          ChapterText::kChapterSlots);
}

// Views returned by ChapterText::Line point into this array and must not be used afterwards.
// Resetting book.text leaves its slots null, for which Line returns an empty view.
void ReleaseLineArray(screen::Session& session, BookState& book) {
  ChapterText& text = book.text;
  if (text.slots == nullptr) return;
  session.run_time.Release(text.slots, ChapterText::kChapterBufferBytes);
  text = ChapterText{};
}

// Each resource is tested and then marked as gone, so a second call does nothing, and a
// one-chapter book, which has no chapter table, passes too. The chapter's text, entry and line
// buffers are not given back here but by their own release functions.
void CloseBook(screen::Session& session, BookState& book) {
  platform::RunTime& rt = session.run_time;
  if (book.fileOpen) {
    rt.CloseFile(book.file);
    book.fileOpen = false;
  }
  if (book.chapterTable != nullptr) {
    rt.Release(book.chapterTable, kChapterTableBytes);
    book.chapterTable = nullptr;
  }
  if (book.headerBuffer != nullptr) {
    rt.Release(book.headerBuffer, kHeaderBytes);
    book.headerBuffer = nullptr;
  }
}

}  // namespace book
