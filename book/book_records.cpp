// The stored records of the book data (lead-in, header and chapter entry), parsed and stored
// by their layout tables.
#include <algorithm>
#include <stdexcept>

#include "book/book_state.h"
#include "book/little_endian.h"
#include "book/record_layout.h"

namespace book {

// Turns fixed-size book records into structs and back, and picks single entries out of the chapter
// table held in memory. Each parser reads fields at the offsets its store function writes, so the
// two must change together. TableEntryBytes supplies the bytes that BookState::TableEntry hands to
// ParseEntry. The lead-in is only parsed here, and its chapterTableOffset stays 0 because the nine
// bytes hold just the count and two offsets (1 + 4 + 4).
BookLeadIn ParseLeadIn(std::span<const std::uint8_t, kLeadInBytes> bytes) {
  BookLeadIn lead_in;
  lead_in.chapterCount = bytes[kChapterCountAt];
  lead_in.dictionaryOffset = Get32(bytes, kDictionaryOffsetAt);
  lead_in.fontOffset = Get32(bytes, kFontOffsetAt);
  return lead_in;
}

BookHeader ParseHeader(std::span<const std::uint8_t, kHeaderBytes> bytes) {
  BookHeader h;
  // Line i starts i strides of kHeaderTextBytes after the first; StoreHeader has to use the same
  // stride.
  for (std::size_t i = 0; i < h.titleLines.size(); ++i) {
    h.titleLines[i] =
        GetCountedString(bytes, kTitleLinesAt + i * kHeaderTextBytes, kHeaderTextCapacity);
  }
  for (const HeaderField& f : kHeaderFields) h.*f.member = bytes[f.offset];
  h.startCommand = GetCountedString(bytes, kStartCommandAt, kHeaderTextCapacity);
  h.exitCommand = GetCountedString(bytes, kExitCommandAt, kHeaderTextCapacity);
  return h;
}

std::array<std::uint8_t, kHeaderBytes> StoreHeader(const BookHeader& h) {
  // Starts zeroed, so a byte that no field below writes is stored as 0.
  std::array<std::uint8_t, kHeaderBytes> bytes{};
  for (std::size_t i = 0; i < h.titleLines.size(); ++i) {
    SetCountedString(bytes, kTitleLinesAt + i * kHeaderTextBytes, h.titleLines[i],
                     kHeaderTextCapacity);
  }
  for (const HeaderField& f : kHeaderFields) bytes[f.offset] = h.*f.member;
  SetCountedString(bytes, kStartCommandAt, h.startCommand, kHeaderTextCapacity);
  SetCountedString(bytes, kExitCommandAt, h.exitCommand, kHeaderTextCapacity);
  return bytes;
}

ChapterEntry ParseEntry(std::span<const std::uint8_t, kEntryBytes> bytes) {
  ChapterEntry e;
  e.title = GetCountedString(bytes, kEntryTitleAt, kTitleCapacity);
  std::copy_n(bytes.begin() + kEntryCodeTableAt, e.codeTable.size(), e.codeTable.begin());
  e.dataOffset = Get32(bytes, kEntryDataOffsetAt);
  e.dataLength = Get16(bytes, kEntryDataLengthAt);
  // Any nonzero byte reads as true but StoreEntry writes 1, so a stored 5 becomes 1 after a parse
  // and a store.
  for (const SwitchField& f : kSwitchFields) e.*f.member = bytes[f.offset] != 0;
  for (const LookField& f : kLookFields) e.*f.member = bytes[f.offset];
  return e;
}

std::array<std::uint8_t, kEntryBytes> StoreEntry(const ChapterEntry& e) {
  std::array<std::uint8_t, kEntryBytes> bytes{};
  SetCountedString(bytes, kEntryTitleAt, e.title, kTitleCapacity);
  std::copy(e.codeTable.begin(), e.codeTable.end(), bytes.begin() + kEntryCodeTableAt);
  Set32(bytes, kEntryDataOffsetAt, e.dataOffset);
  Set16(bytes, kEntryDataLengthAt, e.dataLength);
  for (const SwitchField& f : kSwitchFields) bytes[f.offset] = e.*f.member ? 1 : 0;
  for (const LookField& f : kLookFields) bytes[f.offset] = e.*f.member;
  return bytes;
}

std::span<const std::uint8_t, kEntryBytes> BookState::TableEntryBytes(int chapter) const {
  // Chapters count from 1; rejecting 0 here also keeps chapter - 1 below from wrapping to a huge
  // size_t.
  if (chapterTable == nullptr || chapter < 1 || chapter > chapterCount) {
    throw std::logic_error("no chapter table entry " + std::to_string(chapter));
  }
  // Chapter 1 lies at byte 0 and chapter 3 at 2 * 81 = 162. The returned span views the table
  // itself, so it must not outlive that buffer.
  const auto* slot = reinterpret_cast<const std::uint8_t*>(chapterTable) +
                     static_cast<std::size_t>(chapter - 1) * kEntryBytes;
  return std::span<const std::uint8_t, kEntryBytes>(slot, kEntryBytes);
}

}  // namespace book
