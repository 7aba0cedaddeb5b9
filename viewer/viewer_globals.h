// State of the page viewer that outlives one viewer run: the status texts, the line-drawing
// colour and emphasis switch, and the bookmark table with its file name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace viewer {

struct ViewerGlobals {
  // Slot 1 is filled at every viewer entry (with or without the print keys); slot 2 is fixed.
  // StatusTexts[0] is slot 1, StatusTexts[1] slot 2.
  std::array<std::string, 2> StatusTexts{};
  // Foreground of the next character of a line; chapter opening sets it to the chapter's textFg.
  std::uint8_t CurrentForeground = 7;
  // Emphasis colouring switched on by a backquote; chapter opening clears it.
  bool EmphasisOn = false;
};

// 250 signed 16-bit top lines, one per chapter, as stored in the bookmark file.
constexpr std::size_t kBookmarkTableBytes = 500;
constexpr int kBookmarkEntries = 250;

struct BookmarkState {
  // 500 bytes from the run-time heap (LoadBookmarks takes it, ReleaseBookmarks gives it back),
  // little-endian like the file, so loading and saving copy it as one record.
  std::byte* BookmarkTable = nullptr;
  // The program's name part plus ".BMK", looked for in the current directory.
  std::string BookmarkFileName;

  // Entry of chapter 1 to 250; 0 (never visited) without a table or outside that range.
  std::int16_t Entry(int chapter) const;
  void SetEntry(int chapter, std::int16_t top_line);
};

}  // namespace viewer
