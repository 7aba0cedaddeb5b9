// The working record of one page-viewer run, shared by find, go to line, resume, the status line
// and hypertext. Created at viewer entry and dropped on return, so each visit starts fresh.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace viewer {

constexpr int kWindowRows = 24;
constexpr int kStatusRow = 25;
constexpr std::size_t kMaxFindText = 255;
constexpr std::size_t kMaxHyperword = 30;
constexpr int kMaxHyperwords = 50;

struct ViewerState {
  std::int16_t topLine = 1;      // requested first line; the key loop clamps it each cycle
  std::int16_t previousTop = 0;  // top line of the previous cycle; 0 so the first cycle draws
  std::int16_t bottomLine = 0;
  std::int16_t windowHeight = kWindowRows;  // 24, or the line count when smaller
  std::uint8_t statusChoice = 1;            // 1 or 2: which status text is shown
  // statusTexts[0] is slot 1 (filled at every entry, with or without the print keys), [1] slot 2.
  std::array<std::string, 2> statusTexts{};
  bool quitRequested = false;
  bool redrawRequested = false;  // Find and Find Next
  bool gotoRequested = false;    // Go to line
  std::int16_t findLine = 0;     // first line the next search examines
  std::int16_t matchColumn = 0;  // screen column of the match to highlight; 0 = none
  std::string matchText;         // matched characters as stored (at most 255)
  std::string findText;          // search text (at most 255); empty at entry
  std::string lastHyperword;     // at most 30 characters
  // Hyperwords of the drawn window in line order: hyperwords[1] .. hyperwords[hyperwordCount]
  // (index 0 is unused so the numbers match the count). At most one per line.
  std::array<std::string, kMaxHyperwords + 1> hyperwords{};
  std::uint8_t hyperwordCount = 0;
};

}  // namespace viewer
