// Where the list picker's box goes and how many item rows it shows, from the settings and the
// items. Pure, so every placement can be checked without a screen.
#pragma once

#include "screen/picker_settings.h"

namespace screen {

struct PickerGeometry {
  int x1 = 1;  // box corners, 1-based, always on the 80 x 25 screen
  int y1 = 1;
  int x2 = 1;
  int y2 = 1;
  int width = 1;           // the item field
  int rows = 1;            // item rows inside the box
  bool scrolling = false;  // more items than rows
};

// longest_item: the greatest item length (items already cut to 80); count: 1 to 255.
PickerGeometry ComputePickerGeometry(const PickerSettings& settings, int longest_item, int count);

}  // namespace screen
