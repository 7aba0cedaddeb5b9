// Our maker lays the book out first; this takes its records and texts and writes them again in
// a layout of its own, so the sources are the same and only the layout and the code tables
// differ.
#include "support/dos_layout_book.h"

#include <algorithm>
#include <string>

#include "book/book_state.h"
#include "book/dictionary_records.h"
#include "book/little_endian.h"
#include "book/self_check_sum.h"
#include "maker/book_file.h"
#include "maker/dictionary_source.h"

namespace test_support {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Table = book::CodeTable;

constexpr std::uint8_t kLineEnd = 234;
// Tables a frequency count would not give: the line end in the middle, capitals, rare letters.
constexpr Table kChapterTable = {' ', 'e', 'T', 'x', 'q', 'z', kLineEnd, '|',
                                 '`', 'a', 'o', 'Z', '#', 'n', '.'};
constexpr Table kDefinitionTable = {'.', 'f', kLineEnd, 'A', ' ', 'w', 'r', 'u',
                                    'i', 'k', 'j',      'v', 'y', 'b', 'e'};

// The nibble code with a given table: a character of the table takes one half byte, any other
// the escape 15 and two halves; the odd half at the end is code 0, which lands in the dropped
// tail after the last line end.
Bytes Encode(const std::vector<std::string>& lines, const Table& table) {
  std::vector<std::uint8_t> halves;
  auto put = [&](std::uint8_t c) {
    const auto at = std::find(table.begin(), table.end(), c);
    if (at != table.end()) {
      halves.push_back(static_cast<std::uint8_t>(at - table.begin()));
    } else {
      halves.insert(halves.end(),
                    {15, static_cast<std::uint8_t>(c >> 4), static_cast<std::uint8_t>(c & 15)});
    }
  };
  for (const std::string& line : lines) {
    for (const char c : line) put(static_cast<std::uint8_t>(c));
    put(kLineEnd);
  }
  if (halves.size() % 2 != 0) halves.push_back(0);
  Bytes out;
  for (std::size_t i = 0; i < halves.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(halves[i] << 4 | halves[i + 1]));
  }
  return out;
}

void Append(Bytes& out, std::span<const std::uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

std::uint32_t Here(const Bytes& out) { return static_cast<std::uint32_t>(out.size()); }

// Definitions first, then the index behind them.
Bytes DictionaryBlock(std::span<const std::uint8_t> ours) {
  const maker::StoredDictionary dictionary = maker::ReadDictionaryBlock(ours);
  book::DictionaryHeader header;
  header.wordCount = static_cast<std::int16_t>(dictionary.entries.size());
  header.definitionCodeTable = kDefinitionTable;
  header.windowFg = dictionary.windowFg;
  header.windowBg = dictionary.windowBg;
  Bytes definitions;
  Bytes index;
  for (const maker::StoredDefinition& definition : dictionary.entries) {
    const Bytes encoded = Encode(definition.lines, kDefinitionTable);
    book::DictionaryEntry entry;
    entry.word = definition.word;
    entry.definitionOffset =
        static_cast<std::uint32_t>(book::kDictionaryHeaderBytes + definitions.size());
    entry.definitionLength = static_cast<std::uint16_t>(encoded.size());
    entry.lineCount = static_cast<std::uint8_t>(definition.lines.size());
    entry.lineWidth = definition.lineWidth;
    Append(definitions, encoded);
    Append(index, book::StoreDictionaryEntry(entry));
  }
  header.indexOffset =
      static_cast<std::uint32_t>(book::kDictionaryHeaderBytes + definitions.size());
  Bytes block;
  Append(block, book::StoreDictionaryHeader(header));
  Append(block, definitions);
  Append(block, index);
  return block;
}

}  // namespace

std::vector<std::uint8_t> DosLayoutBook(const maker::BookSource& source) {
  const Bytes stub = maker::MinimalDosStub();
  const Bytes ours = maker::BuildBook(source, stub);
  const maker::BookView view = maker::ReadBookFile(ours);
  const std::size_t start = view.dataOffset;
  const bool one_chapter = view.chapters.size() == 1;
  const std::size_t fixed = one_chapter
                                ? book::kLeadInBytes + book::kEntryBytes
                                : book::kLeadInBytes + book::kTableOffsetBytes + book::kHeaderBytes;
  Bytes out(ours.begin(), ours.begin() + static_cast<std::ptrdiff_t>(start + fixed));

  if (view.dictionary.offset != 0) {
    book::Set32(out, start + 1, Here(out));
    Append(out, DictionaryBlock(view.dictionary.bytes));
  }
  out.insert(out.end(), 7, 0xEE);  // filler no offset points at
  if (view.font.offset != 0) {
    book::Set32(out, start + 5, Here(out));
    Append(out, view.font.bytes);
  }

  // Each entry as stored, with the text's new place and table; one chapter keeps its entry in
  // the fixed records, others go into the table.
  std::vector<std::size_t> entry_at;
  if (one_chapter) {
    entry_at.push_back(start + book::kLeadInBytes);
  } else {
    book::Set32(out, start + book::kLeadInBytes, Here(out));
    for (const maker::ChapterView& chapter : view.chapters) {
      entry_at.push_back(out.size());
      Append(out, std::span(ours).subspan(chapter.entryOffset, book::kEntryBytes));
    }
  }
  for (std::size_t i = view.chapters.size(); i-- > 0;) {
    const Bytes text = Encode(view.chapters[i].lines, kChapterTable);
    std::copy(kChapterTable.begin(), kChapterTable.end(), out.begin() + entry_at[i] + 51);
    book::Set32(out, entry_at[i] + 66, Here(out));
    book::Set16(out, entry_at[i] + 70, static_cast<std::uint16_t>(text.size()));
    Append(out, text);
  }
  out.insert(out.end(), 5, 0);  // the trailer: one byte outside the sum, then the sum
  book::Set32(out, out.size() - 4, book::SelfCheckSum(out).value());
  return out;
}

}  // namespace test_support
