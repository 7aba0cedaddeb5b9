// The attached book data as the reader holds it: the lead-in, the header, the chapter table, the
// open chapter's entry and settings, its compressed text and its expanded lines. Filled by
// OpenBook and by chapter opening; every large buffer comes from the run-time heap at its fixed
// size, so the heap figures the memory check and the executor read are the real ones.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "book/chapter_text.h"
#include "platform/machine.h"

namespace book {

constexpr int kMaxChapters = 250;
constexpr std::size_t kLeadInBytes = 9;       // chapterCount, dictionaryOffset, fontOffset
constexpr std::size_t kTableOffsetBytes = 4;  // chapterTableOffset, books of two or more chapters
constexpr std::size_t kHeaderBytes = 380;
constexpr std::size_t kEntryBytes = 81;
constexpr std::size_t kChapterTableBytes = kMaxChapters * kEntryBytes;  // 20,250
constexpr std::size_t kCompressedTextBytes = 50000;
constexpr std::size_t kTitleCapacity = 50;
constexpr std::size_t kHeaderTextCapacity = 70;  // title lines, start and exit commands

// The fixed record at the start of the book data.
struct BookLeadIn {
  std::uint8_t chapterCount = 0;
  std::uint32_t dictionaryOffset = 0;    // absolute; 0 = no hypertext
  std::uint32_t fontOffset = 0;          // absolute; 0 = no custom font
  std::uint32_t chapterTableOffset = 0;  // absolute; books of two or more chapters only
};

// The book's title box, menu, help colours and commands (380 bytes as stored).
struct BookHeader {
  std::array<std::string, 3> titleLines{};  // capacity 70 each
  std::uint8_t titleAlign = 0;
  std::uint8_t titleBoxStyle = 0;
  std::uint8_t titleBoxPosition = 0;
  std::uint8_t titleBoxFg = 0;
  std::uint8_t titleBoxBg = 0;
  std::uint8_t shadowFg = 0;
  std::uint8_t titleFg = 0;
  std::uint8_t titleBg = 0;
  std::uint8_t backdropFg = 0;
  std::uint8_t screenBg = 0;
  std::uint8_t backdropChar = 0;
  std::uint8_t promptFg = 0;
  std::uint8_t promptBg = 0;
  std::uint8_t helpFg = 0;
  std::uint8_t helpBg = 0;
  std::uint8_t menuLeft = 0;
  std::uint8_t menuTop = 0;
  std::uint8_t menuBoxStyle = 0;
  std::uint8_t menuBoxFg = 0;
  std::uint8_t menuBoxBg = 0;
  std::uint8_t menuItemFg = 0;
  std::uint8_t menuItemBg = 0;
  std::uint8_t menuSelectFg = 0;
  std::uint8_t menuSelectBg = 0;
  std::uint8_t menuLetterFg = 0;
  std::string startCommand;  // capacity 70; empty = none
  std::string exitCommand;   // capacity 70; empty = none
};

// Bytes 72 to 80 of a chapter's entry: its switches and colours, as the author sets them.
struct ChapterLook {
  bool printEnabled = false;
  bool bookmarkEnabled = false;
  std::uint8_t textFg = 0;
  std::uint8_t textBg = 0;
  std::uint8_t emphasisFg = 0;
  std::uint8_t hyperFg = 0;
  std::uint8_t hyperBg = 0;
  std::uint8_t statusFg = 0;
  std::uint8_t statusBg = 0;
};

// Bytes 66 to 80 of a chapter's entry: what the open chapter's readers need.
struct ChapterSettings : ChapterLook {
  std::uint32_t dataOffset = 0;  // absolute offset of the compressed text
  std::uint16_t dataLength = 0;  // at most 50,000
};

// One chapter's 81-byte entry; its settings part is what chapter opening copies.
struct ChapterEntry : ChapterSettings {
  std::string title;  // capacity 50: the chapter's menu line
  CodeTable codeTable{};
};

// The parsers of the stored records (little-endian, counted strings cut to their capacity) and
// the header's and the entry's store functions (texts cut to their capacity), which loop over
// the same layout tables (book/record_layout.h).
BookLeadIn ParseLeadIn(std::span<const std::uint8_t, kLeadInBytes> bytes);
BookHeader ParseHeader(std::span<const std::uint8_t, kHeaderBytes> bytes);
ChapterEntry ParseEntry(std::span<const std::uint8_t, kEntryBytes> bytes);
std::array<std::uint8_t, kHeaderBytes> StoreHeader(const BookHeader& header);
std::array<std::uint8_t, kEntryBytes> StoreEntry(const ChapterEntry& entry);

// The compressed text of the open chapter: 50,000 bytes from the heap while it waits to be
// expanded, and how many of them were actually read.
struct CompressedText {
  std::byte* buffer = nullptr;
  std::size_t bytesRead = 0;
  std::span<const std::uint8_t> Bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(buffer), buffer ? bytesRead : 0};
  }
};

struct BookState {
  std::string filePath;  // the book file as opened, which Print to Disk never writes over
  std::uint8_t chapterCount = 0;
  std::uint32_t dictionaryOffset = 0;
  std::uint32_t fontOffset = 0;
  std::uint32_t chapterTableOffset = 0;

  // Parsed from the 380-byte buffer; all zeros for a one-chapter book except the help colours.
  BookHeader header;
  std::byte* headerBuffer = nullptr;  // the stored bytes (whole run)
  // 250 slots of 81 bytes, slot n for chapter n (books of two or more chapters, whole run).
  std::byte* chapterTable = nullptr;

  // Where the attached book data begins in the book file; dataOffsetKnown is false when the file
  // starts with no executable header to say so.
  std::uint32_t dataOffset = 0;
  bool dataOffsetKnown = false;
  platform::FileHandle file = -1;  // the book file, open for the whole run
  bool fileOpen = false;

  // The open chapter: its 81-byte entry buffer (while the chapter is open), the parsed entry,
  // and the settings copied from it.
  std::byte* currentEntryBuffer = nullptr;
  ChapterEntry current;
  ChapterSettings settings;
  std::uint8_t currentChapter = 0;  // 1-based, indexes the bookmark table

  bool fontLoaded = false;          // the book's screen font is in use
  std::byte* fontBuffer = nullptr;  // its 4096 bytes (from loading to shutdown)

  CompressedText compressed;
  // The open chapter's lines over the 64,780-byte line array (while the chapter is shown).
  ChapterText text;

  // Entry n (1 to chapterCount) of the chapter table, as stored and parsed.
  std::span<const std::uint8_t, kEntryBytes> TableEntryBytes(int chapter) const;
  ChapterEntry TableEntry(int chapter) const { return ParseEntry(TableEntryBytes(chapter)); }
};

}  // namespace book
