// The book's dictionary as the hypertext reads it: the DictionaryBlock's header and its
// 39-byte index entries, read afresh from the book file at every look-up into a heap area.
// Offsets inside the block count from the block's first byte (at dictionaryOffset).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "book/chapter_text.h"

namespace app {
struct Program;
}

namespace viewer {

constexpr std::size_t kDictionaryHeaderBytes = 27;
constexpr std::size_t kDictionaryEntryBytes = 39;
constexpr int kMaxDictionaryWords = 1500;
constexpr std::size_t kIndexAreaBytes = kMaxDictionaryWords * kDictionaryEntryBytes;  // 58,500
constexpr std::size_t kMaxDictionaryWord = 30;
constexpr int kMaxDefinitionLines = 19;
constexpr std::size_t kDefinitionSlotBytes = 82;
constexpr std::size_t kDefinitionLineAreaBytes = kMaxDefinitionLines * kDefinitionSlotBytes;
constexpr std::size_t kDefinitionInputBytes = 2000;
constexpr int kMaxDefinitionWidth = 80;

struct DictionaryHeader {
  std::int16_t wordCount = 0;  // 0 or less: no entries
  book::CodeTable definitionCodeTable{};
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

// The records as stored; the maker writes them with the same layout.
DictionaryHeader ParseDictionaryHeader(std::span<const std::uint8_t, kDictionaryHeaderBytes> bytes);
DictionaryEntry ParseDictionaryEntry(std::span<const std::uint8_t, kDictionaryEntryBytes> bytes);
std::array<std::uint8_t, kDictionaryHeaderBytes> StoreDictionaryHeader(const DictionaryHeader& h);
std::array<std::uint8_t, kDictionaryEntryBytes> StoreDictionaryEntry(const DictionaryEntry& e);

// The dictionary's part of the program context: the header of the last look-up and the index
// area while one runs (taken by LoadDictionaryIndex, given back by ReleaseDictionaryIndex).
struct DictionaryState {
  DictionaryHeader header;
  std::byte* indexArea = nullptr;
  int entriesLoaded = 0;  // entries held in the index area
};

// The absolute file position of `offset` inside the block (run-time error 100 beyond 4 GB).
std::uint32_t BlockPosition(app::Program& program, std::uint32_t offset);
// Takes the index area and fills it and the header from the book file. Entries beyond the
// 1,500 the area holds are ignored; a block past the end of the file is run-time error 100.
void LoadDictionaryIndex(app::Program& program);
// The page viewer calls this after RunHypertext returns; harmless when nothing is held.
void ReleaseDictionaryIndex(app::Program& program);
// Entry number 1.. of the last entry whose word equals `word` with a to z upper-cased; 0 = none.
int FindDictionaryWord(app::Program& program, const std::string& word);
// Entry `number` (1-based) of the loaded index.
DictionaryEntry IndexEntry(const app::Program& program, int number);

}  // namespace viewer
