// A finished book file read back for unpack and info: every record checked against the file's
// bounds, every fault found listed instead of trusted.
#pragma once

#include "book/code_page_guess.h"
#include "platform/code_page.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "book/book_state.h"

namespace maker {

struct ChapterView {
  book::ChapterEntry entry;
  std::uint32_t entryOffset = 0;
  std::vector<std::string> lines;  // expanded from the bytes present (in the book's code page)
};

// One block of the data that only its stored offset finds; it runs to the next block.
struct BlockView {
  std::uint32_t offset = 0;  // 0 = absent
  std::uint64_t size = 0;
  std::vector<std::uint8_t> bytes;  // the whole block; empty when only its records were read
};

// A fault found in a book: where (a part of the book and the offset of the record or field at
// fault) and what, the text naming the part too.
struct BookFault {
  std::string where;  // "the lead-in", "the header", "the chapter table", "chapter 3", ...
  std::uint64_t offset = 0;
  std::string text;
};

struct BookView {
  std::uint64_t fileSize = 0;
  std::uint32_t dataOffset = 0;  // where the viewer ends and the book data begins
  bool dosViewer = false;        // the viewer in front is an MS-DOS program (MZ), not ELF
  book::BookLeadIn leadIn;
  std::optional<book::BookHeader> header;  // books of two or more chapters
  std::vector<ChapterView> chapters;
  bool linesCounted = true;  // false: each chapter's lines hold its first line only
  BlockView dictionary;
  std::size_t dictionaryWords = 0;  // the index entries inside the block
  BlockView font;
  std::uint64_t recordsEnd = 0;  // the furthest byte the stored records claim
  std::uint32_t storedSum = 0;
  std::optional<std::uint32_t> computedSum;  // nothing when the file is too short to check
  std::vector<BookFault> faults;             // structure faults
  // Values outside the format that the reader cuts or clips as it shows them (a title too long,
  // a chapter of more than 790 lines, a colour out of range): unpack writes what the reader shows.
  std::vector<BookFault> oddities;
  bool ChecksumGood() const { return computedSum && *computedSum == storedSum; }
  // The code page its texts are read in (mkbook's commands choose it: --codepage, else the
  // guess when it is confident, else 437), and what the guess from its texts said.
  const platform::CodePage* codePage = &platform::CodePage437();
  bool codePageNamed = false;
  book::CodePageGuess guess;
};

// A book file's bytes, read where they lie: a book is read through its own offsets, never whole.
class BookBytes {
 public:
  virtual ~BookBytes() = default;
  virtual std::uint64_t Size() const = 0;
  // The count bytes at offset, which lie inside the file; throws MakerError when they cannot be
  // read.
  virtual std::vector<std::uint8_t> Read(std::uint64_t offset, std::size_t count) = 0;
};

enum class ReadDepth {
  kWhole,    // every chapter expanded and every definition decoded
  kRecords,  // the fixed records, the dictionary's index and each chapter's first line only
};

// Throws MakerError when the file carries no book at all (no executable header in front, or no
// room for the lead-in); otherwise reads what lies inside the file and lists the rest as faults.
BookView ReadBook(BookBytes& file, ReadDepth depth = ReadDepth::kWhole);
BookView ReadBookFile(std::span<const std::uint8_t> file);

// Why the self-check would refuse the file; empty when it passes. A file whose records reach into
// its trailer is said to seem cut short.
std::string ChecksumFault(const BookView& view);

}  // namespace maker
