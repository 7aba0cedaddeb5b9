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
  // One slot more than the reader shows is provided, so that the line count can pass kSlots and
  // tell that the stream goes on.
  constexpr int kSlots = book::ChapterText::kChapterSlots;
  std::vector<std::byte> slots((kSlots + 1) * book::ChapterText::kSlotBytes);
  book::ChapterText text(slots.data(), kSlots + 1);
  book::ExpandText(text, stream, table);
  *more = text.lineCount > kSlots;
  std::vector<std::string> lines;
  // Lines are numbered from 1, and the extra slot's line is left out of the result.
  for (int line = 1; line <= std::min<int>(text.lineCount, kSlots); ++line) {
    // Each line becomes a string of its own, because the slots are freed on return.
    lines.emplace_back(text.Line(line));
  }
  return lines;
}

// A value to check by CheckSettings; max is itself still allowed, and the unsigned value needs no
// lower limit.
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

// The bytes of a book held in memory.
class MemoryBytes : public BookBytes {
 public:
  // Only a view is kept, so the caller's bytes must outlive this object.
  explicit MemoryBytes(std::span<const std::uint8_t> file) : file_(file) {}
  std::uint64_t Size() const override { return file_.size(); }
  std::vector<std::uint8_t> Read(std::uint64_t offset, std::size_t count) override {
    // The range is not checked here and subspan does not check it either: callers must ask only
    // for bytes inside the file.
    const auto bytes = file_.subspan(offset, count);
    return {bytes.begin(), bytes.end()};
  }

 private:
  std::span<const std::uint8_t> file_;
};

// Enough of a chapter's stream for its first line, which is all a command chapter needs: 81
// characters of three half bytes each and the line end.
constexpr std::size_t kFirstLineBytes = 256;

// Reads one book into a BookView in a single pass. A file that is no book ends in a NotABookError;
// a record that breaks the layout becomes a fault and reading goes on with what is left; a
// readable value beyond its limit becomes an oddity. The blocks come last, since their sizes
// depend on the offsets read before them.
class BookReader {
 public:
  BookReader(BookBytes& file, ReadDepth depth) : file_(file), depth_(depth) {}

  BookView Read() {
    view_.fileSize = file_.Size();
    view_.linesCounted = depth_ == ReadDepth::kWhole;
    // Lets the search for the book data read through the same BookBytes as the rest, whether the
    // book is in memory or not.
    const book::ReadAt read_at = [&](std::uint64_t offset, std::span<std::uint8_t> into) {
      const std::vector<std::uint8_t> bytes = file_.Read(offset, into.size());
      std::copy(bytes.begin(), bytes.end(), into.begin());
      return true;
    };
    const std::optional<std::uint32_t> data_offset =
        book::DataOffsetOfFile(read_at, view_.fileSize);
    if (!data_offset) {
      throw NotABookError("not a book: the file does not start with an executable the reader knows");
    }
    view_.dataOffset = *data_offset;
    // A DOS executable begins with the letters MZ, so the first byte tells it from the other
    // kinds.
    view_.dosViewer = file_.Read(0, 1)[0] == 'M';
    // The data ends where the trailer begins.
    data_end_ = view_.fileSize >= kTrailerBytes ? view_.fileSize - kTrailerBytes : 0;
    // With this passed, the short lead-in can be read without a further check, as it ends before
    // the trailer.
    if (view_.dataOffset + kShortLeadInBytes > data_end_) {
      throw NotABookError("not a book: nothing is attached behind the viewer");
    }
    const std::vector<std::uint8_t> lead_in = file_.Read(view_.dataOffset, kShortLeadInBytes);
    view_.leadIn.chapterCount = lead_in[0];
    view_.leadIn.dictionaryOffset = book::Get32(lead_in, book::kDictionaryOffsetAt);
    view_.leadIn.fontOffset = book::Get32(lead_in, book::kFontOffsetAt);
    ReadTrailer();
    const std::uint8_t count = view_.leadIn.chapterCount;
    // Without chapters there is no entry to read, but the dictionary and the font are still looked
    // for below.
    if (count == 0) {
      Fault("the lead-in", view_.dataOffset, "the book claims 0 chapters");
    } else if (count == 1) {
      // A single chapter has no header and no table: its entry follows the short lead-in directly,
      // and the table offset is left unset.
      const std::uint64_t at = view_.dataOffset + kShortLeadInBytes;
      if (Inside(at, kEntryBytes)) {
        ReadEntry(file_.Read(at, kEntryBytes), at, 1);
      } else {
        Fault("chapter 1", at, "the entry of chapter 1 reaches past the end of the file");
      }
    } else {
      ReadHeaderAndTable(count);
    }
    // Must follow the chapters: NextStart uses their text offsets to find where the dictionary
    // ends.
    ReadBlocks();
    // The view is moved out, so a BookReader can be used for one Read only.
    return std::move(view_);
  }

 private:
  void Fault(std::string where, std::uint64_t offset, std::string text) {
    view_.faults.push_back({std::move(where), offset, std::move(text)});
  }
  void Oddity(std::string where, std::uint64_t offset, std::string text) {
    view_.oddities.push_back({std::move(where), offset, std::move(text)});
  }

  void CheckSettings(const std::string& where, std::uint64_t offset, const std::string& prefix,
                     std::initializer_list<Setting> settings) {
    for (const Setting& s : settings) {
      if (s.value > s.max) {
        Oddity(where, offset,
               prefix + s.name + " is " + std::to_string(s.value) + ", outside 0 to " +
                   std::to_string(s.max));
      }
    }
  }

  // The byte fields whose limit is checked, in the order they are stored.
  template <class Record, class Field, std::size_t N>
  void CheckFields(const std::string& where, std::uint64_t at, const std::string& prefix,
                   const Record& record, const std::array<Field, N>& fields) {
    // The shared field table is const and may be in another order, so a copy is sorted by offset.
    std::array<Field, N> stored = fields;
    std::sort(stored.begin(), stored.end(),
              [](const Field& a, const Field& b) { return a.offset < b.offset; });
    for (const Field& f : stored) {
      const std::uint8_t value = record.*f.member;
      if (f.limitChecked && value > f.limit) {
        Oddity(where, at + f.offset,
               prefix + std::string(f.name) + " is " + std::to_string(value) + ", outside 0 to " +
                   std::to_string(f.limit));
      }
    }
  }

  // A counted string whose length byte claims more than its field holds.
  void CheckLength(const std::string& where, std::uint64_t at, std::uint8_t length,
                   std::size_t capacity, const std::string& what) {
    if (length > capacity) {
      Oddity(where, at,
             what + " claims " + std::to_string(length) + " characters; the reader shows " +
                 std::to_string(capacity));
    }
  }

  bool Inside(std::uint64_t offset, std::uint64_t length) {
    // The claimed end is noted before the check, even when the record does not fit, so
    // ChecksumFault can tell a file cut short. With the data ending at 5000, a record of 300 bytes
    // at 4900 sets recordsEnd to at least 5200 and returns false. Some callers want only this note
    // and ignore the result.
    view_.recordsEnd = std::max(view_.recordsEnd, offset + length);
    // The length is compared with the room left, which is computed only once offset is known not
    // to lie past the end, so the subtraction cannot wrap.
    return offset <= data_end_ && length <= data_end_ - offset;
  }

  // The self-check's two blocks only: the file's first 512 bytes and the 512 before its trailer.
  void ReadTrailer() {
    const std::uint64_t size = view_.fileSize;
    if (size >= 4) view_.storedSum = book::Get32(file_.Read(size - 4, 4), 0);
    // A smaller file leaves computedSum empty, which ChecksumFault reports as too short. At
    // exactly the minimum size the second block starts at offset 0 too, so the same bytes are
    // added twice, just as VerifySelf does.
    if (size >= book::kSelfCheckMinFile) {
      view_.computedSum =
          book::ByteSum(file_.Read(0, book::kSelfCheckBlock)) +
          book::ByteSum(file_.Read(size - book::kSelfCheckMinFile, book::kSelfCheckBlock));
    }
  }

  void ReadHeaderAndTable(std::uint8_t count) {
    const std::size_t header_at = view_.dataOffset + kLeadInBytes;
    // The full lead-in is longer than the short one checked in Read, so it is checked again here
    // together with the header behind it.
    if (!Inside(view_.dataOffset, kLeadInBytes + kHeaderBytes)) {
      Fault("the header", header_at, "the header reaches past the end of the book data");
      return;
    }
    const std::vector<std::uint8_t> records =
        file_.Read(view_.dataOffset, kLeadInBytes + kHeaderBytes);
    // The table offset lies beyond the short lead-in, so it is known only for books with more than
    // one chapter.
    view_.leadIn.chapterTableOffset = book::Get32(records, book::kChapterTableOffsetAt);
    const std::span<const std::uint8_t> header(records.data() + kLeadInBytes, kHeaderBytes);
    view_.header = book::ParseHeader(header.first<kHeaderBytes>());
    CheckHeader(header_at, header, *view_.header);
    // The header read so far stays in the view, but no entry is read from a table with an
    // impossible count.
    if (count > kMaxChapters) {
      Fault("the lead-in", view_.dataOffset,
            "the book claims " + std::to_string(count) + " chapters; at most " +
                std::to_string(kMaxChapters) + " fit");
      return;
    }
    const std::uint32_t table = view_.leadIn.chapterTableOffset;
    if (!Inside(table, std::uint64_t{count} * kEntryBytes)) {
      Fault("the chapter table", table,
            "the chapter table at " + std::to_string(table) + " (" + std::to_string(count) +
                " entries) reaches past the end of the book data");
      return;
    }
    const std::vector<std::uint8_t> entries = file_.Read(table, count * kEntryBytes);
    // The count is at most kMaxChapters here. That limit must stay below 255, or an 8-bit n could
    // never pass the count and the loop would not end.
    for (std::uint8_t n = 1; n <= count; ++n) {
      const std::size_t at = (n - 1) * kEntryBytes;
      ReadEntry(std::span(entries).subspan(at, kEntryBytes), table + at, n);
    }
  }

  void CheckHeader(std::size_t at, std::span<const std::uint8_t> bytes, const book::BookHeader& h) {
    // A text's length byte is the first byte of its field, so it is taken from the raw record; the
    // number fields are checked on the parsed header.
    const auto length = [&](std::size_t field, const std::string& what) {
      CheckLength("the header", at + field, bytes[field], kMaxHeaderText, what);
    };
    for (std::size_t i = 0; i < 3; ++i) {
      length(book::kTitleLinesAt + i * book::kHeaderTextBytes,
             "title line " + std::to_string(i + 1));
    }
    length(book::kStartCommandAt, "the start command");
    length(book::kExitCommandAt, "the exit command");
    CheckFields("the header", at, "the header's ", h, book::kHeaderFields);
  }

  // Adds a chapter to the view even when its text is damaged, so that chapter n stays at index n -
  // 1. Each problem only shortens the length to what can still be read.
  void ReadEntry(std::span<const std::uint8_t> bytes, std::uint64_t at, int number) {
    ChapterView chapter;
    chapter.entryOffset = static_cast<std::uint32_t>(at);
    chapter.entry = book::ParseEntry(bytes.first<kEntryBytes>());
    const std::string name = "chapter " + std::to_string(number);
    const book::ChapterEntry& e = chapter.entry;
    CheckLength(name, at, bytes[0], kMaxChapterTitle, name + ": its title");
    CheckFields(name, at, name + ": its ", e, book::kLookFields);
    std::size_t length = e.dataLength;
    if (length > kMaxCompressedBytes) {
      Fault(name, at,
            name + ": its text claims " + std::to_string(length) + " bytes; at most " +
                std::to_string(kMaxCompressedBytes) + " fit");
      // The shortened length is used from here on, while the messages below still quote the length
      // the entry claims.
      length = kMaxCompressedBytes;
    }
    if (e.dataOffset < view_.dataOffset || e.dataOffset > data_end_) {
      Fault(name, at,
            name + ": its text offset " + std::to_string(e.dataOffset) +
                " lies outside the book data");
      // Nothing can be read from such an offset, so the chapter stays in the list without lines.
      length = 0;
    } else if (!Inside(e.dataOffset, length)) {
      Fault(name, e.dataOffset,
            name + ": its text (" + std::to_string(e.dataLength) + " bytes at " +
                std::to_string(e.dataOffset) + ") reaches past the end of the book data");
      // Keeps the part that is there: 300 bytes claimed at 4900 with the data ending at 5000 leave
      // 100. The offset was found to be no greater than data_end_ above, so this cannot wrap.
      length = data_end_ - e.dataOffset;
    }
    if (depth_ == ReadDepth::kRecords) length = std::min(length, kFirstLineBytes);
    if (length > 0) {
      bool more = false;
      chapter.lines = ExpandLines(file_.Read(e.dataOffset, length), e.codeTable, &more);
      if (depth_ == ReadDepth::kRecords) {
        // The shortened stream may break off within a later line, so only the first line is kept
        // and the finding about too many lines is not made.
        chapter.lines.resize(std::min<std::size_t>(chapter.lines.size(), 1));
      } else if (more) {
        Oddity(name, e.dataOffset,
               name + ": its text holds more than " + std::to_string(kMaxChapterLines) +
                   " lines; the reader shows the first " + std::to_string(kMaxChapterLines));
      }
    }
    view_.chapters.push_back(std::move(chapter));
  }

  // Blocks found only by their offsets run up to the next thing that begins behind them.
  std::size_t NextStart(std::uint32_t offset) const {
    // With a dictionary at 9000, chapter texts at 2000 and 10000, a font at 12000 and the data
    // ending at 20000, the result is 10000. Only starts greater than the offset count, which
    // leaves out the block itself and offsets of 0.
    std::size_t next = data_end_;
    auto consider = [&](std::size_t start) {
      if (start > offset) next = std::min(next, start);
    };
    consider(view_.leadIn.fontOffset);
    consider(view_.leadIn.dictionaryOffset);
    // For a single chapter the table offset was never read.
    if (view_.leadIn.chapterCount > 1) consider(view_.leadIn.chapterTableOffset);
    for (const ChapterView& chapter : view_.chapters) consider(chapter.entry.dataOffset);
    return next;
  }

  void ReadBlocks() {
    // Offset 0 means that the book has no dictionary; the font below follows the same rule.
    if (const std::uint32_t at = view_.leadIn.dictionaryOffset; at != 0) {
      // An offset equal to data_end_ is refused as well, so the block ReadDictionary gets is at
      // least one byte long.
      if (at < view_.dataOffset || at >= data_end_) {
        Fault("the lead-in", view_.dataOffset + book::kDictionaryOffsetAt,
              "the dictionary offset " + std::to_string(at) + " lies outside the book data");
      } else {
        ReadDictionary(at);
      }
    }
    if (const std::uint32_t at = view_.leadIn.fontOffset; at != 0) {
      if (at < view_.dataOffset || !Inside(at, kFontBytes)) {
        Fault("the font", at,
              "the font (" + std::to_string(kFontBytes) + " bytes at " + std::to_string(at) +
                  ") reaches outside the book data");
      } else {
        // Place and size are noted at either depth, the bytes only when the whole book is read.
        view_.font.offset = at;
        view_.font.size = kFontBytes;
        if (depth_ == ReadDepth::kWhole) view_.font.bytes = file_.Read(at, kFontBytes);
      }
    }
  }

  // The dictionary's header and the entries of its index that lie inside its block: the whole
  // block is decoded first (the values of a block that cannot be read are not checked), from its
  // records alone only the index is read.
  void ReadDictionary(std::uint32_t at) {
    view_.dictionary.offset = at;
    // The size is not taken from a stored length: it is the distance to the next known start, so
    // it may include bytes that belong to no record.
    const std::uint64_t size = NextStart(at) - at;
    view_.dictionary.size = size;
    if (size < book::kDictionaryHeaderBytes) {
      // The block is too short to parse here, so decoding it is left to report what is wrong; its
      // bytes are not kept in the view.
      if (depth_ == ReadDepth::kWhole) CheckDecoding(at, file_.Read(at, size));
      return;
    }
    std::vector<std::uint8_t> head = file_.Read(at, book::kDictionaryHeaderBytes);
    const book::DictionaryHeader header =
        book::ParseDictionaryHeader(std::span(head).first<book::kDictionaryHeaderBytes>());
    // A negative word count becomes 0, and one above the limit is cut to it.
    const std::uint64_t count = std::clamp<int>(header.wordCount, 0, book::kMaxDictionaryWords);
    // The index offset counts from the start of the block; the sum is made in 64 bits so that a
    // large offset cannot wrap.
    const std::uint64_t index = std::uint64_t{at} + header.indexOffset;
    // Called only to note how far the index claims to reach; the entries that can be read are
    // worked out next.
    Inside(index, book::kDictionaryEntryBytes * count);
    // Counts whole entries only: if the header claims 10 words and the block has room for 7 and a
    // half, 7 are read. An index that starts at or past the block's end gives 0, which also keeps
    // the subtraction from wrapping.
    const std::uint64_t fitting =
        header.indexOffset >= size
            ? 0
            : std::min(count, (size - header.indexOffset) / book::kDictionaryEntryBytes);
    view_.dictionaryWords = fitting;
    std::vector<std::uint8_t> entries;
    if (depth_ == ReadDepth::kWhole) {
      view_.dictionary.bytes = file_.Read(at, size);
      // Without a fitting entry the index offset may lie past the block, so the empty part is
      // taken from its start instead.
      const auto stored = std::span(view_.dictionary.bytes)
                              .subspan(fitting ? header.indexOffset : 0,
                                       fitting * book::kDictionaryEntryBytes);
      entries.assign(stored.begin(), stored.end());
    } else if (fitting > 0) {
      entries = file_.Read(index, fitting * book::kDictionaryEntryBytes);
    }
    std::vector<book::DictionaryEntry> parsed;
    for (std::uint64_t i = 0; i < fitting; ++i) {
      parsed.push_back(book::ParseDictionaryEntry(std::span(entries)
                                                      .subspan(i * book::kDictionaryEntryBytes)
                                                      .first<book::kDictionaryEntryBytes>()));
      // How far the definitions claim to reach, so a file cut short is told apart.
      Inside(std::uint64_t{at} + parsed.back().definitionOffset, parsed.back().definitionLength);
    }
    // At the records depth the block is not decoded, and the values below are checked on the index
    // alone.
    if (depth_ == ReadDepth::kWhole && !CheckDecoding(at, view_.dictionary.bytes)) return;
    CheckSettings("the dictionary", at, "the dictionary's ",
                  {{"windowFg", header.windowFg, 15}, {"windowBg", header.windowBg, 7}});
    for (std::uint64_t i = 0; i < fitting; ++i) {
      CheckDefinition(parsed[i], index + i * book::kDictionaryEntryBytes);
    }
  }

  // Decodes the block just to see whether that succeeds; the text is thrown away. A MakerError
  // becomes a fault, its message following the word "the", while other exceptions pass through.
  bool CheckDecoding(std::uint32_t at, std::span<const std::uint8_t> block) {
    try {
      DecompileDictionary(block);
      return true;
    } catch (const MakerError& e) {
      Fault("the dictionary", at, std::string("the ") + e.what());
      return false;
    }
  }

  // The values of an index entry the reader cuts or clips.
  void CheckDefinition(const book::DictionaryEntry& entry, std::uint64_t at) {
    const std::string name = "dictionary word \"" + platform::Cp437ToUtf8(entry.word) + "\": ";
    if (entry.definitionLength > book::kDefinitionInputBytes) {
      Oddity("the dictionary", at,
             name + "its definition claims " + std::to_string(entry.definitionLength) +
                 " bytes; the reader reads " + std::to_string(book::kDefinitionInputBytes));
    }
    CheckSettings("the dictionary", at, name,
                  {{"lineCount", entry.lineCount, book::kMaxDefinitionLines},
                   {"lineWidth", entry.lineWidth, book::kMaxDefinitionWidth}});
  }

  BookBytes& file_;
  ReadDepth depth_;
  // File offset just behind the last byte of book data, set in Read before the first call of
  // Inside or NextStart.
  std::uint64_t data_end_ = 0;
  BookView view_;
};

}  // namespace

BookView ReadBook(BookBytes& file, ReadDepth depth) { return BookReader(file, depth).Read(); }

BookView ReadBookFile(std::span<const std::uint8_t> file) {
  MemoryBytes bytes(file);
  return ReadBook(bytes);
}

std::string ChecksumFault(const BookView& view) {
  // This case must come first, as the sums are read from computedSum below.
  if (!view.computedSum) {
    return "the file is " + std::to_string(view.fileSize) +
           " bytes, too short for the self-check to read";
  }
  if (view.ChecksumGood()) return {};
  const std::string sums =
      "stored " + Hex(view.storedSum) + ", the file adds up to " + Hex(*view.computedSum);
  // A computed sum exists only for files of at least kSelfCheckMinFile bytes, so there is a
  // trailer to subtract.
  const std::uint64_t data_end = view.fileSize - kTrailerBytes;
  // A wrong sum with records beyond the data points to missing bytes: records reaching 5200 in
  // data that ends at 5000 are reported as 200 bytes past the end.
  if (view.recordsEnd > data_end) {
    return "the file seems cut short: its records reach " +
           std::to_string(view.recordsEnd - data_end) +
           " bytes past the end of its data, into or past the checksum trailer (" + sums + ")";
  }
  return "bad checksum: " + sums;
}

}  // namespace maker
