// Opening the book: the fixed records at BookDataOffset, a chapter's compressed text, and the
// heap buffers of the open chapter.
#include "book/open_book.h"

#include <array>
#include <cstring>
#include <string>

#include "app/program.h"
#include "book/little_endian.h"
#include "screen/message_bar.h"

namespace book {

namespace {

std::byte* TakeZeroed(platform::RunTime& rt, std::size_t size_bytes) {
  std::byte* block = rt.Allocate(size_bytes);
  std::memset(block, 0, size_bytes);
  return block;
}

// Data outside the format is refused rather than read past a buffer; the reader is told why and
// the program ends with code 1, the error report staying silent.
[[noreturn]] void RefuseBook(app::Program& program, const std::string& why) {
  screen::ShowMessage(program.toolkit, "This book is damaged: " + why + ".");
  program.run_time.HaltReported(1);
}

}  // namespace

void OpenBook(app::Program& program) {
  platform::RunTime& rt = program.run_time;
  BookState& book = program.book;

  if (!book.dataOffsetKnown) {
    screen::ShowMessage(program.toolkit, "This file holds no book: " +
                                             program.toolkit.NamePart(program.BookPath()) + ".");
    rt.HaltReported(1);
  }
  book.headerBuffer = TakeZeroed(rt, kHeaderBytes);
  book.header = BookHeader{};
  book.file = rt.OpenFile(program.BookPath(), platform::OpenMode::Read);
  book.fileOpen = true;
  rt.Seek(book.file, program.driver.BookDataOffset);

  std::array<std::uint8_t, kLeadInBytes> lead_in_bytes{};
  rt.ReadExact(book.file, lead_in_bytes.data(), lead_in_bytes.size());
  const BookLeadIn lead_in = ParseLeadIn(lead_in_bytes);
  if (lead_in.chapterCount == 0 || lead_in.chapterCount > kMaxChapters) {
    RefuseBook(program, "it claims " + std::to_string(lead_in.chapterCount) + " chapters");
  }
  book.chapterCount = lead_in.chapterCount;
  book.dictionaryOffset = lead_in.dictionaryOffset;
  book.fontOffset = lead_in.fontOffset;

  if (book.chapterCount >= 2) {
    book.chapterTable = TakeZeroed(rt, kChapterTableBytes);
    std::array<std::uint8_t, kTableOffsetBytes> table_offset{};
    rt.ReadExact(book.file, table_offset.data(), table_offset.size());
    book.chapterTableOffset = Get32(table_offset, 0);
    rt.ReadExact(book.file, book.headerBuffer, kHeaderBytes);
    book.header = ParseHeader(std::span<const std::uint8_t, kHeaderBytes>(
        reinterpret_cast<const std::uint8_t*>(book.headerBuffer), kHeaderBytes));
    rt.Seek(book.file, book.chapterTableOffset);
    for (int chapter = 1; chapter <= book.chapterCount; ++chapter) {
      rt.ReadExact(book.file, book.chapterTable + (chapter - 1) * kEntryBytes, kEntryBytes);
    }
    return;
  }

  // One chapter: opened at once, as a chapter named on the command line is.
  std::array<std::uint8_t, kEntryBytes> entry{};
  rt.ReadExact(book.file, entry.data(), entry.size());
  TakeCurrentEntry(program, entry);
  book.header.helpFg = book.settings.statusFg;
  book.header.helpBg = book.settings.statusBg;
  program.driver.CurrentChapter = 1;
  ReadChapterData(program, book.settings.dataOffset, book.settings.dataLength);
}

void ReadChapterData(app::Program& program, std::uint32_t offset, std::uint16_t length) {
  if (length > kCompressedTextBytes) {
    RefuseBook(program, "chapter " + std::to_string(program.driver.CurrentChapter) + " claims " +
                            std::to_string(length) + " bytes of text");
  }
  platform::RunTime& rt = program.run_time;
  ReleaseChapterData(program);
  CompressedText& text = program.book.compressed;
  text.buffer = rt.Allocate(kCompressedTextBytes);
  rt.Seek(program.book.file, offset);
  text.bytesRead = rt.ReadSome(program.book.file, text.buffer, length);
}

void ReleaseChapterData(app::Program& program) {
  CompressedText& text = program.book.compressed;
  if (text.buffer == nullptr) return;
  program.run_time.Release(text.buffer, kCompressedTextBytes);
  text = CompressedText{};
}

void TakeCurrentEntry(app::Program& program, std::span<const std::uint8_t, kEntryBytes> entry) {
  BookState& book = program.book;
  ReleaseCurrentEntry(program);
  book.currentEntryBuffer = TakeZeroed(program.run_time, kEntryBytes);
  std::memcpy(book.currentEntryBuffer, entry.data(), kEntryBytes);
  book.current = ParseEntry(entry);
  book.settings = book.current;
  program.viewer.EmphasisOn = false;
  program.viewer.CurrentForeground = book.settings.textFg;
}

void ReleaseCurrentEntry(app::Program& program) {
  BookState& book = program.book;
  if (book.currentEntryBuffer == nullptr) return;
  program.run_time.Release(book.currentEntryBuffer, kEntryBytes);
  book.currentEntryBuffer = nullptr;
}

void TakeLineArray(app::Program& program) {
  ReleaseLineArray(program);
  program.book.text = ChapterText(TakeZeroed(program.run_time, ChapterText::kChapterBufferBytes),
                                  ChapterText::kChapterSlots);
}

void ReleaseLineArray(app::Program& program) {
  ChapterText& text = program.book.text;
  if (text.slots == nullptr) return;
  program.run_time.Release(text.slots, ChapterText::kChapterBufferBytes);
  text = ChapterText{};
}

void CloseBook(app::Program& program) {
  BookState& book = program.book;
  platform::RunTime& rt = program.run_time;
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
