// Reading a book file with every offset, count and length checked against the file.
#include "maker/book_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "book/book_data_offset.h"
#include "book/chapter_text.h"
#include "book/dictionary_records.h"
#include "book/little_endian.h"
#include "book/record_layout.h"
#include "book/self_check_sum.h"
#include "maker/book_source.h"
#include "maker/dictionary_source.h"
#include "maker/maker_error.h"
#include "platform/cp437.h"

namespace maker {

namespace {

// The lines the reader shows (at most 790); *more is set when the stream holds further lines.
std::vector<std::string> ExpandLines(std::span<const std::uint8_t> stream,
                                     const book::CodeTable& table, bool* more) {
  constexpr int kSlots = book::ChapterText::kChapterSlots;
  std::vector<std::byte> slots((kSlots + 1) * book::ChapterText::kSlotBytes);
  book::ChapterText text(slots.data(), kSlots + 1);
  book::ExpandText(text, stream, table);
  *more = text.lineCount > kSlots;
  std::vector<std::string> lines;
  for (int line = 1; line <= std::min<int>(text.lineCount, kSlots); ++line) {
    lines.emplace_back(text.Line(line));
  }
  return lines;
}

struct Setting {
  const char* name;
  std::uint8_t value;
  std::uint8_t max;
};

std::string Hex(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(value));
  return buffer;
}

class BookReader {
 public:
  explicit BookReader(std::span<const std::uint8_t> file) : file_(file) {}

  BookView Read() {
    view_.fileSize = file_.size();
    const std::optional<std::uint32_t> data_offset =
        book::DataOffsetFromHeader(file_, file_.size());
    if (!data_offset) {
      throw MakerError("not a book: the file does not start with an executable the reader knows");
    }
    view_.dataOffset = *data_offset;
    // The data ends where the trailer begins.
    data_end_ = file_.size() >= kTrailerBytes ? file_.size() - kTrailerBytes : 0;
    if (view_.dataOffset + kShortLeadInBytes > data_end_) {
      throw MakerError("not a book: nothing is attached behind the viewer");
    }
    view_.leadIn.chapterCount = file_[view_.dataOffset];
    view_.leadIn.dictionaryOffset =
        book::Get32(file_, view_.dataOffset + book::kDictionaryOffsetAt);
    view_.leadIn.fontOffset = book::Get32(file_, view_.dataOffset + book::kFontOffsetAt);
    ReadTrailer();
    const std::uint8_t count = view_.leadIn.chapterCount;
    if (count == 0) {
      Fault("the book claims 0 chapters");
    } else if (count == 1) {
      ReadEntry(view_.dataOffset + kShortLeadInBytes, 1);
    } else {
      ReadHeaderAndTable(count);
    }
    ReadBlocks();
    return std::move(view_);
  }

 private:
  void Fault(std::string text) { view_.faults.push_back(std::move(text)); }
  void Oddity(std::string text) { view_.oddities.push_back(std::move(text)); }

  void CheckSettings(const std::string& where, std::initializer_list<Setting> settings) {
    for (const Setting& s : settings) {
      if (s.value > s.max) {
        Oddity(where + s.name + " is " + std::to_string(s.value) + ", outside 0 to " +
               std::to_string(s.max));
      }
    }
  }

  // The byte fields whose limit is checked, in the order they are stored.
  template <class Record, class Field, std::size_t N>
  void CheckFields(const std::string& where, const Record& record,
                   const std::array<Field, N>& fields) {
    std::array<Field, N> stored = fields;
    std::sort(stored.begin(), stored.end(),
              [](const Field& a, const Field& b) { return a.offset < b.offset; });
    for (const Field& f : stored) {
      const std::uint8_t value = record.*f.member;
      if (f.limitChecked && value > f.limit) {
        Oddity(where + std::string(f.name) + " is " + std::to_string(value) + ", outside 0 to " +
               std::to_string(f.limit));
      }
    }
  }

  // A counted string whose length byte claims more than its field holds.
  void CheckLength(std::size_t at, std::size_t capacity, const std::string& what) {
    if (file_[at] > capacity) {
      Oddity(what + " claims " + std::to_string(file_[at]) + " characters; the reader shows " +
             std::to_string(capacity));
    }
  }

  bool Inside(std::uint64_t offset, std::uint64_t length) {
    view_.recordsEnd = std::max(view_.recordsEnd, offset + length);
    return offset <= data_end_ && length <= data_end_ - offset;
  }

  void ReadTrailer() {
    if (file_.size() >= 4) view_.storedSum = book::Get32(file_, file_.size() - 4);
    view_.computedSum = book::SelfCheckSum(file_);
  }

  void ReadHeaderAndTable(std::uint8_t count) {
    const std::size_t header_at = view_.dataOffset + kLeadInBytes;
    if (!Inside(view_.dataOffset, kLeadInBytes + kHeaderBytes)) {
      Fault("the header reaches past the end of the book data");
      return;
    }
    view_.leadIn.chapterTableOffset =
        book::Get32(file_, view_.dataOffset + book::kChapterTableOffsetAt);
    view_.header = book::ParseHeader(
        std::span<const std::uint8_t, kHeaderBytes>(file_.subspan(header_at, kHeaderBytes)));
    CheckHeader(header_at, *view_.header);
    if (count > kMaxChapters) {
      Fault("the book claims " + std::to_string(count) + " chapters; at most " +
            std::to_string(kMaxChapters) + " fit");
      return;
    }
    const std::uint32_t table = view_.leadIn.chapterTableOffset;
    if (!Inside(table, std::uint64_t{count} * kEntryBytes)) {
      Fault("the chapter table at " + std::to_string(table) + " (" + std::to_string(count) +
            " entries) reaches past the end of the book data");
      return;
    }
    for (std::uint8_t n = 1; n <= count; ++n) ReadEntry(table + (n - 1) * kEntryBytes, n);
  }

  void CheckHeader(std::size_t at, const book::BookHeader& h) {
    for (std::size_t i = 0; i < 3; ++i) {
      CheckLength(at + book::kTitleLinesAt + i * book::kHeaderTextBytes, kMaxHeaderText,
                  "title line " + std::to_string(i + 1));
    }
    CheckLength(at + book::kStartCommandAt, kMaxHeaderText, "the start command");
    CheckLength(at + book::kExitCommandAt, kMaxHeaderText, "the exit command");
    CheckFields("the header's ", h, book::kHeaderFields);
  }

  void ReadEntry(std::size_t at, int number) {
    if (!Inside(at, kEntryBytes)) {
      Fault("the entry of chapter " + std::to_string(number) + " reaches past the end of the file");
      return;
    }
    ChapterView chapter;
    chapter.entryOffset = static_cast<std::uint32_t>(at);
    chapter.entry = book::ParseEntry(
        std::span<const std::uint8_t, kEntryBytes>(file_.subspan(at, kEntryBytes)));
    const std::string name = "chapter " + std::to_string(number);
    const book::ChapterEntry& e = chapter.entry;
    CheckLength(at, kMaxChapterTitle, name + ": its title");
    CheckFields(name + ": its ", e, book::kLookFields);
    std::size_t length = e.dataLength;
    if (length > kMaxCompressedBytes) {
      Fault(name + ": its text claims " + std::to_string(length) + " bytes; at most " +
            std::to_string(kMaxCompressedBytes) + " fit");
      length = kMaxCompressedBytes;
    }
    if (e.dataOffset < view_.dataOffset || e.dataOffset > data_end_) {
      Fault(name + ": its text offset " + std::to_string(e.dataOffset) +
            " lies outside the book data");
      length = 0;
    } else if (!Inside(e.dataOffset, length)) {
      Fault(name + ": its text (" + std::to_string(e.dataLength) + " bytes at " +
            std::to_string(e.dataOffset) + ") reaches past the end of the book data");
      length = data_end_ - e.dataOffset;
    }
    if (length > 0) {
      bool more = false;
      chapter.lines = ExpandLines(file_.subspan(e.dataOffset, length), e.codeTable, &more);
      if (more) {
        Oddity(name + ": its text holds more than " + std::to_string(kMaxChapterLines) +
               " lines; the reader shows the first " + std::to_string(kMaxChapterLines));
      }
    }
    view_.chapters.push_back(std::move(chapter));
  }

  // Blocks found only by their offsets run up to the next thing that begins behind them.
  std::size_t NextStart(std::uint32_t offset) const {
    std::size_t next = data_end_;
    auto consider = [&](std::size_t start) {
      if (start > offset) next = std::min(next, start);
    };
    consider(view_.leadIn.fontOffset);
    consider(view_.leadIn.dictionaryOffset);
    if (view_.leadIn.chapterCount > 1) consider(view_.leadIn.chapterTableOffset);
    for (const ChapterView& chapter : view_.chapters) consider(chapter.entry.dataOffset);
    return next;
  }

  void ReadBlocks() {
    if (const std::uint32_t at = view_.leadIn.dictionaryOffset; at != 0) {
      if (at < view_.dataOffset || at >= data_end_) {
        Fault("the dictionary offset " + std::to_string(at) + " lies outside the book data");
      } else {
        view_.dictionary.offset = at;
        const auto bytes = file_.subspan(at, NextStart(at) - at);
        view_.dictionary.bytes.assign(bytes.begin(), bytes.end());
        NoteDictionaryReach(at, bytes);
        CheckDictionary(bytes);
      }
    }
    if (const std::uint32_t at = view_.leadIn.fontOffset; at != 0) {
      if (at < view_.dataOffset || !Inside(at, kFontBytes)) {
        Fault("the font (" + std::to_string(kFontBytes) + " bytes at " + std::to_string(at) +
              ") reaches outside the book data");
      } else {
        view_.font.offset = at;
        const auto bytes = file_.subspan(at, kFontBytes);
        view_.font.bytes.assign(bytes.begin(), bytes.end());
      }
    }
  }

  // How far the index and the definitions claim to reach, so a file cut short is told apart.
  void NoteDictionaryReach(std::uint32_t at, std::span<const std::uint8_t> block) {
    if (block.size() < book::kDictionaryHeaderBytes) return;
    const book::DictionaryHeader header =
        book::ParseDictionaryHeader(block.first<book::kDictionaryHeaderBytes>());
    const int count = std::clamp<int>(header.wordCount, 0, book::kMaxDictionaryWords);
    const std::uint64_t index = std::uint64_t{at} + header.indexOffset;
    Inside(index, std::uint64_t{book::kDictionaryEntryBytes} * count);
    for (int i = 0; i < count; ++i) {
      const std::uint64_t entry =
          header.indexOffset + std::uint64_t{book::kDictionaryEntryBytes} * i;
      if (entry + book::kDictionaryEntryBytes > block.size()) return;
      const book::DictionaryEntry e =
          book::ParseDictionaryEntry(block.subspan(entry).first<book::kDictionaryEntryBytes>());
      Inside(std::uint64_t{at} + e.definitionOffset, e.definitionLength);
    }
  }

  void CheckDictionary(std::span<const std::uint8_t> block) {
    try {
      DecompileDictionary(block);
    } catch (const MakerError& e) {
      Fault(std::string("the ") + e.what());
      return;
    }
    // Readable; now the values the reader cuts or clips.
    const book::DictionaryHeader header =
        book::ParseDictionaryHeader(block.first<book::kDictionaryHeaderBytes>());
    CheckSettings("the dictionary's ",
                  {{"windowFg", header.windowFg, 15}, {"windowBg", header.windowBg, 7}});
    for (int i = 0; i < header.wordCount; ++i) {
      const book::DictionaryEntry entry = book::ParseDictionaryEntry(
          block.subspan(header.indexOffset + i * book::kDictionaryEntryBytes)
              .first<book::kDictionaryEntryBytes>());
      const std::string name = "dictionary word \"" + platform::Cp437ToUtf8(entry.word) + "\": ";
      if (entry.definitionLength > book::kDefinitionInputBytes) {
        Oddity(name + "its definition claims " + std::to_string(entry.definitionLength) +
               " bytes; the reader reads " + std::to_string(book::kDefinitionInputBytes));
      }
      CheckSettings(name, {{"lineCount", entry.lineCount, book::kMaxDefinitionLines},
                           {"lineWidth", entry.lineWidth, book::kMaxDefinitionWidth}});
    }
  }

  std::span<const std::uint8_t> file_;
  std::size_t data_end_ = 0;
  BookView view_;
};

}  // namespace

BookView ReadBookFile(std::span<const std::uint8_t> file) { return BookReader(file).Read(); }

std::string ChecksumFault(const BookView& view) {
  if (!view.computedSum) {
    return "the file is " + std::to_string(view.fileSize) +
           " bytes, too short for the self-check to read";
  }
  if (view.ChecksumGood()) return {};
  const std::string sums =
      "stored " + Hex(view.storedSum) + ", the file adds up to " + Hex(*view.computedSum);
  const std::uint64_t data_end = view.fileSize - kTrailerBytes;
  if (view.recordsEnd > data_end) {
    return "the file seems cut short: its records reach " +
           std::to_string(view.recordsEnd - data_end) +
           " bytes past the end of its data, into or past the checksum trailer (" + sums + ")";
  }
  return "bad checksum: " + sums;
}

}  // namespace maker
