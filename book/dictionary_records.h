// The stored records of the DictionaryBlock: its 27-byte header and its 39-byte index entries,
// and the format's limits. The reader's look-up parses them; the maker stores and checks them.
// Offsets inside the block count from the block's first byte (at dictionaryOffset).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "book/chapter_text.h"

namespace book {

constexpr std::size_t kDictionaryHeaderBytes = 27;
constexpr std::size_t kDictionaryEntryBytes = 39;
constexpr int kMaxDictionaryWords = 1500;
constexpr std::size_t kMaxDictionaryWord = 30;
constexpr int kMaxDefinitionLines = 19;
constexpr std::size_t kDefinitionSlotBytes = 82;
constexpr std::size_t kDefinitionLineAreaBytes = kMaxDefinitionLines * kDefinitionSlotBytes;
constexpr std::size_t kDefinitionInputBytes = 2000;
constexpr int kMaxDefinitionWidth = 80;

struct DictionaryHeader {
  std::int16_t wordCount = 0;  // 0 or less: no entries
  CodeTable definitionCodeTable{};
  std::uint32_t indexOffset = 0;
  std::uint8_t windowFg = 0;
  std::uint8_t windowBg = 0;
};

struct DictionaryEntry {
  std::string word;  // code page 437, at most 30 characters
  std::uint32_t definitionOffset = 0;
  std::uint16_t definitionLength = 0;
  std::uint8_t lineCount = 0;
  std::uint8_t lineWidth = 0;
};

DictionaryHeader ParseDictionaryHeader(std::span<const std::uint8_t, kDictionaryHeaderBytes> bytes);
DictionaryEntry ParseDictionaryEntry(std::span<const std::uint8_t, kDictionaryEntryBytes> bytes);
std::array<std::uint8_t, kDictionaryHeaderBytes> StoreDictionaryHeader(const DictionaryHeader& h);
std::array<std::uint8_t, kDictionaryEntryBytes> StoreDictionaryEntry(const DictionaryEntry& e);

}  // namespace book
