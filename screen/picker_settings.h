// The list picker's settings (kept between calls, by every caller) and its results.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>

#include "screen/session.h"
#include "screen/toolkit.h"

namespace screen {

// Called after every key with the key (which it may replace; 0 means ignore it) and the
// current selection.
using PickerHook = std::function<void(screen::KeyCode& key, std::uint8_t selection)>;
using KeySet = std::bitset<256>;

struct PickerSettings {
  std::uint8_t column = 0;  // 0 centres the box on the 80 columns
  std::uint8_t row = 0;     // row of the top border; 0 means row 7
  bool columnIsLeftEdge = true;
  std::uint8_t visibleRows = 0;  // 0 means 10
  std::uint8_t itemWidth = 0;    // 0 means the longest item's length + 1
  bool escapeAllowed = true;
  std::uint8_t borderStyle = 1;
  std::uint8_t borderForeground = 14;
  std::uint8_t borderBackground = 1;
  std::uint8_t initialForeground = 15;
  std::uint8_t itemBackground = 1;
  std::uint8_t itemForeground = 7;
  std::uint8_t highlightForeground = 15;
  std::uint8_t highlightBackground = 4;
  std::uint8_t leftMarker = 16;
  std::uint8_t rightMarker = 17;
  std::uint8_t toggleMark = 251;
  bool toggleAllowed = true;
  KeySet selectKeys = KeySet().set(screen::key::kEnter).set(screen::key::kLeftButton);
  KeySet toggleKeys = KeySet().set(screen::key::kSpace);
  PickerHook hook;  // empty: does nothing
};

constexpr int kMaxPickerItems = 255;

struct PickerResult {
  // toggled[i - 1] is the flag of item i.
  std::array<bool, kMaxPickerItems> toggled{};
  screen::KeyCode lastKey = 0;
  std::uint8_t selected = 0;
  std::uint8_t top = 0;
};

struct PickerState {
  PickerSettings settings;
  PickerResult result;
};

// The defaults, in the colour or the monochrome set as the toolkit's ColourDisplay says.
void InitPickerSettings(Session& session, PickerState& picker);

}  // namespace screen
