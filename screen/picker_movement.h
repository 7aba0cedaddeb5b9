// How the list picker's selection and top item answer a key: pure functions of the view, the
// visible rows, the item count and the key, so the whole key table can be checked case by case.
#pragma once

#include <cstdint>
#include <span>

#include "screen/toolkit.h"

namespace screen {

struct PickerView {
  int selection = 1;  // 1-based item numbers
  int top = 1;
  bool operator==(const PickerView&) const = default;
};

// A view the box can show: selection within 1..count and on a visible row, top within
// 1..count - rows + 1.
PickerView FitView(PickerView view, int rows, int count);

// The view after a movement key or a letter (key already upper-cased). first_capitals[i - 1] is
// item i's first capital letter, 0 for none. Other keys leave the view as it is. A list wraps
// only with the arrow keys and only when it is not scrolling.
PickerView ApplyPickerKey(PickerView view, int rows, int count, screen::KeyCode key,
                          std::span<const std::uint8_t> first_capitals);

}  // namespace screen
