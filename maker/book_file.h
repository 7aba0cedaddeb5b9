// A finished book file read back for unpack and info: every record checked against the file's
// bounds, every fault found listed instead of trusted.
#pragma once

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
  std::vector<std::string> lines;  // expanded from the bytes present (code page 437)
};

// One block of the data that only its stored offset finds; size counts to the next block.
struct BlockView {
  std::uint32_t offset = 0;  // 0 = absent
  std::vector<std::uint8_t> bytes;
};

struct BookView {
  std::uint64_t fileSize = 0;
  std::uint32_t dataOffset = 0;  // where the viewer ends and the book data begins
  book::BookLeadIn leadIn;
  std::optional<book::BookHeader> header;  // books of two or more chapters
  std::vector<ChapterView> chapters;
  BlockView dictionary;
  BlockView font;
  std::uint64_t recordsEnd = 0;  // the furthest byte the stored records claim
  std::uint32_t storedSum = 0;
  std::optional<std::uint32_t> computedSum;  // nothing when the file is too short to check
  std::vector<std::string> faults;           // structure faults, each a sentence
  // Values outside the format that the reader cuts or clips as it shows them (a title too long,
  // a chapter of more than 790 lines, a colour out of range): unpack writes what the reader shows.
  std::vector<std::string> oddities;
  bool ChecksumGood() const { return computedSum && *computedSum == storedSum; }
};

// Throws MakerError when the file carries no book at all (no executable header in front, or no
// room for the lead-in); otherwise reads what lies inside the file and lists the rest as faults.
BookView ReadBookFile(std::span<const std::uint8_t> file);

// Why the self-check would refuse the file; empty when it passes. A file whose records reach into
// its trailer is said to seem cut short.
std::string ChecksumFault(const BookView& view);

}  // namespace maker
