// Parsing of the stored records of the book data: lead-in, header and chapter entry.
#include <algorithm>
#include <stdexcept>

#include "book/book_state.h"
#include "book/little_endian.h"

namespace book {

BookLeadIn ParseLeadIn(std::span<const std::uint8_t, kLeadInBytes> bytes) {
  BookLeadIn lead_in;
  lead_in.chapterCount = bytes[0];
  lead_in.dictionaryOffset = Get32(bytes, 1);
  lead_in.fontOffset = Get32(bytes, 5);
  return lead_in;
}

BookHeader ParseHeader(std::span<const std::uint8_t, kHeaderBytes> bytes) {
  BookHeader h;
  for (std::size_t i = 0; i < h.titleLines.size(); ++i) {
    h.titleLines[i] = GetCountedString(bytes, i * (kHeaderTextCapacity + 1), kHeaderTextCapacity);
  }
  h.titleAlign = bytes[213];
  h.titleBoxStyle = bytes[214];
  h.titleBoxPosition = bytes[215];
  h.titleBoxFg = bytes[216];
  h.titleBoxBg = bytes[217];
  h.shadowFg = bytes[218];
  h.titleFg = bytes[219];
  h.titleBg = bytes[220];
  h.backdropFg = bytes[221];
  h.screenBg = bytes[222];
  h.backdropChar = bytes[223];
  h.promptFg = bytes[224];
  h.promptBg = bytes[225];
  h.helpFg = bytes[226];
  h.helpBg = bytes[227];
  h.menuLeft = bytes[228];
  h.menuTop = bytes[229];
  h.menuBoxStyle = bytes[230];
  h.menuBoxFg = bytes[231];
  h.menuBoxBg = bytes[232];
  h.menuItemFg = bytes[233];
  h.menuItemBg = bytes[234];
  h.menuSelectFg = bytes[235];
  h.menuSelectBg = bytes[236];
  h.menuLetterFg = bytes[237];
  h.startCommand = GetCountedString(bytes, 238, kHeaderTextCapacity);
  h.exitCommand = GetCountedString(bytes, 309, kHeaderTextCapacity);
  return h;
}

ChapterEntry ParseEntry(std::span<const std::uint8_t, kEntryBytes> bytes) {
  ChapterEntry e;
  e.title = GetCountedString(bytes, 0, kTitleCapacity);
  std::copy_n(bytes.begin() + 51, e.codeTable.size(), e.codeTable.begin());
  e.dataOffset = Get32(bytes, 66);
  e.dataLength = Get16(bytes, 70);
  e.printEnabled = bytes[72] != 0;
  e.bookmarkEnabled = bytes[73] != 0;
  e.textFg = bytes[74];
  e.textBg = bytes[75];
  e.emphasisFg = bytes[76];
  e.hyperFg = bytes[77];
  e.hyperBg = bytes[78];
  e.statusFg = bytes[79];
  e.statusBg = bytes[80];
  return e;
}

std::span<const std::uint8_t, kEntryBytes> BookState::TableEntryBytes(int chapter) const {
  if (chapterTable == nullptr || chapter < 1 || chapter > chapterCount) {
    throw std::logic_error("no chapter table entry " + std::to_string(chapter));
  }
  const auto* slot = reinterpret_cast<const std::uint8_t*>(chapterTable) +
                     static_cast<std::size_t>(chapter - 1) * kEntryBytes;
  return std::span<const std::uint8_t, kEntryBytes>(slot, kEntryBytes);
}

}  // namespace book
