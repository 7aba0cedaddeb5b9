// Reading the DictionaryBlock: the index area and the word look-up.
#include "viewer/dictionary.h"

#include <algorithm>
#include <cstring>

#include "screen/toolkit.h"

namespace viewer {

std::uint32_t BlockPosition(screen::Session& session, const book::BookState& book,
                            std::uint32_t offset) {
  const std::uint64_t position = static_cast<std::uint64_t>(book.dictionaryOffset) + offset;
  // Beyond a 32-bit position there is nothing to read: the same end as a read past the file.
  if (position > UINT32_MAX) session.run_time.RunError(platform::rte::kReadPastEnd);
  return static_cast<std::uint32_t>(position);
}

void LoadDictionaryIndex(screen::Session& session, const book::BookState& book,
                         DictionaryState& d) {
  platform::RunTime& rt = session.run_time;
  const platform::FileHandle file = book.file;
  ReleaseDictionaryIndex(session, d);  // a look-up whose area was not given back must not leak it
  d.indexArea = rt.Allocate(kIndexAreaBytes);
  std::memset(d.indexArea, 0, kIndexAreaBytes);

  std::array<std::uint8_t, book::kDictionaryHeaderBytes> header{};
  rt.Seek(file, BlockPosition(session, book, 0));
  rt.ReadExact(file, header.data(), header.size());
  d.header = book::ParseDictionaryHeader(header);

  rt.Seek(file, BlockPosition(session, book, d.header.indexOffset));
  const int count = std::clamp<int>(d.header.wordCount, 0, book::kMaxDictionaryWords);
  for (int i = 0; i < count; ++i) {
    rt.ReadExact(file, d.indexArea + static_cast<std::size_t>(i) * book::kDictionaryEntryBytes,
                 book::kDictionaryEntryBytes);
    d.entriesLoaded = i + 1;
  }
}

void ReleaseDictionaryIndex(screen::Session& session, DictionaryState& d) {
  if (d.indexArea != nullptr) session.run_time.Release(d.indexArea, kIndexAreaBytes);
  d.indexArea = nullptr;
  d.entriesLoaded = 0;
}

book::DictionaryEntry IndexEntry(const DictionaryState& d, int number) {
  const auto* slot = reinterpret_cast<const std::uint8_t*>(d.indexArea) +
                     static_cast<std::size_t>(number - 1) * book::kDictionaryEntryBytes;
  return book::ParseDictionaryEntry(std::span<const std::uint8_t, book::kDictionaryEntryBytes>(
      slot, book::kDictionaryEntryBytes));
}

int FindDictionaryWord(const DictionaryState& d, const std::string& word) {
  const std::string wanted = screen::UpperCase(word);
  int result = 0;
  // Never stops early: with several matches the last one counts.
  for (int i = 1; i <= d.entriesLoaded; ++i) {
    if (screen::UpperCase(IndexEntry(d, i).word) == wanted) result = i;
  }
  return result;
}

}  // namespace viewer
