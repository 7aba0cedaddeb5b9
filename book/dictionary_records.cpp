// The DictionaryBlock's header and index entries, parsed and stored field by field.
#include "book/dictionary_records.h"

#include <algorithm>
#include <cstring>

#include "book/little_endian.h"

namespace book {

// Converts the dictionary's header and index entries between bytes and structs at literal offsets,
// so each parser and its store function must change together. The header is needed first: its
// indexOffset and wordCount locate the entries, and each entry locates its definition.
// SampleDictionary adds both kinds of offset to the dictionary's own position in the file.
DictionaryHeader ParseDictionaryHeader(
    std::span<const std::uint8_t, kDictionaryHeaderBytes> bytes) {
  DictionaryHeader h;
  // The count is signed: stored bytes FF FF give -1, which SampleDictionary clamps to 0 words.
  h.wordCount = static_cast<std::int16_t>(Get16(bytes, 4));
  std::copy_n(&bytes[6], h.definitionCodeTable.size(), h.definitionCodeTable.begin());
  h.indexOffset = Get32(bytes, 21);
  h.windowFg = bytes[25];
  h.windowBg = bytes[26];
  return h;
}

DictionaryEntry ParseDictionaryEntry(std::span<const std::uint8_t, kDictionaryEntryBytes> bytes) {
  DictionaryEntry e;
  e.word = GetCountedString(bytes, 0, kMaxDictionaryWord);
  e.definitionOffset = Get32(bytes, 31);
  e.definitionLength = Get16(bytes, 35);
  e.lineCount = bytes[37];
  e.lineWidth = bytes[38];
  return e;
}

std::array<std::uint8_t, kDictionaryHeaderBytes> StoreDictionaryHeader(const DictionaryHeader& h) {
  // Bytes 0 to 3 are not parsed and stay 0 here, so a parse and a store do not preserve them.
  std::array<std::uint8_t, kDictionaryHeaderBytes> bytes{};
  Set16(bytes, 4, static_cast<std::uint16_t>(h.wordCount));
  std::copy(h.definitionCodeTable.begin(), h.definitionCodeTable.end(), &bytes[6]);
  Set32(bytes, 21, h.indexOffset);
  bytes[25] = h.windowFg;
  bytes[26] = h.windowBg;
  return bytes;
}

std::array<std::uint8_t, kDictionaryEntryBytes> StoreDictionaryEntry(const DictionaryEntry& e) {
  std::array<std::uint8_t, kDictionaryEntryBytes> bytes{};
  const std::size_t length = std::min(e.word.size(), kMaxDictionaryWord);
  // Stores the cut length, so it matches the characters copied next.
  bytes[0] = static_cast<std::uint8_t>(length);
  std::memcpy(&bytes[1], e.word.data(), length);
  Set32(bytes, 31, e.definitionOffset);
  Set16(bytes, 35, e.definitionLength);
  bytes[37] = e.lineCount;
  bytes[38] = e.lineWidth;
  return bytes;
}

}  // namespace book
