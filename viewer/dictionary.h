// The book's dictionary as the hypertext reads it: the DictionaryBlock's header and its
// 39-byte index entries (book/dictionary_records.h), read afresh from the book file at every
// look-up into a heap area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "book/book_state.h"
#include "book/dictionary_records.h"
#include "screen/session.h"

namespace viewer {

constexpr std::size_t kIndexAreaBytes =
    book::kMaxDictionaryWords * book::kDictionaryEntryBytes;  // 58,500

// The dictionary's record: the header of the last look-up and the index
// area while one runs (taken by LoadDictionaryIndex, given back by ReleaseDictionaryIndex).
struct DictionaryState {
  book::DictionaryHeader header;
  std::byte* indexArea = nullptr;
  int entriesLoaded = 0;  // entries held in the index area
};

// The absolute file position of `offset` inside the block (run-time error 100 beyond 4 GB).
std::uint32_t BlockPosition(screen::Session& session, const book::BookState& book,
                            std::uint32_t offset);
// Takes the index area and fills it and the header from the book file. Entries beyond the
// 1,500 the area holds are ignored; a block past the end of the file is run-time error 100.
void LoadDictionaryIndex(screen::Session& session, const book::BookState& book, DictionaryState& d);
// The page viewer calls this after RunHypertext returns; harmless when nothing is held.
void ReleaseDictionaryIndex(screen::Session& session, DictionaryState& d);
// Entry number 1.. of the last entry whose word equals `word` with a to z upper-cased; 0 = none.
int FindDictionaryWord(const DictionaryState& d, const std::string& word);
// Entry `number` (1-based) of the loaded index.
book::DictionaryEntry IndexEntry(const DictionaryState& d, int number);

}  // namespace viewer
