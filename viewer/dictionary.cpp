// Reading the DictionaryBlock: its records, the index area and the word look-up.
#include "viewer/dictionary.h"

#include <algorithm>
#include <cstring>

#include "app/program.h"
#include "book/little_endian.h"
#include "screen/toolkit.h"

namespace viewer {
DictionaryHeader ParseDictionaryHeader(
    std::span<const std::uint8_t, kDictionaryHeaderBytes> bytes) {
  DictionaryHeader h;
  h.wordCount = static_cast<std::int16_t>(book::Get16(bytes, 4));
  std::copy_n(&bytes[6], h.definitionCodeTable.size(), h.definitionCodeTable.begin());
  h.indexOffset = book::Get32(bytes, 21);
  h.windowFg = bytes[25];
  h.windowBg = bytes[26];
  return h;
}

DictionaryEntry ParseDictionaryEntry(std::span<const std::uint8_t, kDictionaryEntryBytes> bytes) {
  DictionaryEntry e;
  e.word = book::GetCountedString(bytes, 0, kMaxDictionaryWord);
  e.definitionOffset = book::Get32(bytes, 31);
  e.definitionLength = book::Get16(bytes, 35);
  e.lineCount = bytes[37];
  e.lineWidth = bytes[38];
  return e;
}

std::array<std::uint8_t, kDictionaryHeaderBytes> StoreDictionaryHeader(const DictionaryHeader& h) {
  std::array<std::uint8_t, kDictionaryHeaderBytes> bytes{};
  book::Set16(bytes, 4, static_cast<std::uint16_t>(h.wordCount));
  std::copy(h.definitionCodeTable.begin(), h.definitionCodeTable.end(), &bytes[6]);
  book::Set32(bytes, 21, h.indexOffset);
  bytes[25] = h.windowFg;
  bytes[26] = h.windowBg;
  return bytes;
}

std::array<std::uint8_t, kDictionaryEntryBytes> StoreDictionaryEntry(const DictionaryEntry& e) {
  std::array<std::uint8_t, kDictionaryEntryBytes> bytes{};
  const std::size_t length = std::min(e.word.size(), kMaxDictionaryWord);
  bytes[0] = static_cast<std::uint8_t>(length);
  std::memcpy(&bytes[1], e.word.data(), length);
  book::Set32(bytes, 31, e.definitionOffset);
  book::Set16(bytes, 35, e.definitionLength);
  bytes[37] = e.lineCount;
  bytes[38] = e.lineWidth;
  return bytes;
}

std::uint32_t BlockPosition(app::Program& program, std::uint32_t offset) {
  const std::uint64_t position = static_cast<std::uint64_t>(program.book.dictionaryOffset) + offset;
  // Beyond a 32-bit position there is nothing to read: the same end as a read past the file.
  if (position > UINT32_MAX) program.run_time.RunError(platform::rte::kReadPastEnd);
  return static_cast<std::uint32_t>(position);
}

void LoadDictionaryIndex(app::Program& program) {
  DictionaryState& d = program.dictionary;
  platform::RunTime& rt = program.run_time;
  const platform::FileHandle file = program.book.file;
  ReleaseDictionaryIndex(program);  // a look-up whose area was not given back must not leak it
  d.indexArea = rt.Allocate(kIndexAreaBytes);
  std::memset(d.indexArea, 0, kIndexAreaBytes);

  std::array<std::uint8_t, kDictionaryHeaderBytes> header{};
  rt.Seek(file, BlockPosition(program, 0));
  rt.ReadExact(file, header.data(), header.size());
  d.header = ParseDictionaryHeader(header);

  rt.Seek(file, BlockPosition(program, d.header.indexOffset));
  const int count = std::clamp<int>(d.header.wordCount, 0, kMaxDictionaryWords);
  for (int i = 0; i < count; ++i) {
    rt.ReadExact(file, d.indexArea + static_cast<std::size_t>(i) * kDictionaryEntryBytes,
                 kDictionaryEntryBytes);
    d.entriesLoaded = i + 1;
  }
}

void ReleaseDictionaryIndex(app::Program& program) {
  DictionaryState& d = program.dictionary;
  if (d.indexArea != nullptr) program.run_time.Release(d.indexArea, kIndexAreaBytes);
  d.indexArea = nullptr;
  d.entriesLoaded = 0;
}

DictionaryEntry IndexEntry(const app::Program& program, int number) {
  const auto* slot = reinterpret_cast<const std::uint8_t*>(program.dictionary.indexArea) +
                     static_cast<std::size_t>(number - 1) * kDictionaryEntryBytes;
  return ParseDictionaryEntry(
      std::span<const std::uint8_t, kDictionaryEntryBytes>(slot, kDictionaryEntryBytes));
}

int FindDictionaryWord(app::Program& program, const std::string& word) {
  const std::string wanted = screen::UpperCase(word);
  int result = 0;
  // Never stops early: with several matches the last one counts.
  for (int i = 1; i <= program.dictionary.entriesLoaded; ++i) {
    if (screen::UpperCase(IndexEntry(program, i).word) == wanted) result = i;
  }
  return result;
}

}  // namespace viewer
