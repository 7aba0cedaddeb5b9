// The picker's box placement. Boxes the settings would put partly off screen are moved or
// narrowed until they fit: the picker never draws outside the 80 x 25 screen.
#include "screen/picker_geometry.h"

#include <algorithm>

#include "platform/text_memory.h"

namespace screen {

namespace {
constexpr int kDefaultTopRow = 7;
constexpr int kDefaultRows = 10;
// A border column, the marker, the mark, a blank on the left; a blank, the marker, a border
// column on the right.
constexpr int kBoxExtraColumns = 6;
constexpr int kWidestField = platform::kColumns - kBoxExtraColumns;
}  // namespace

PickerGeometry ComputePickerGeometry(const PickerSettings& settings, int longest_item, int count) {
  PickerGeometry g;
  g.width = settings.itemWidth != 0 ? settings.itemWidth : longest_item + 1;
  g.width = std::clamp(g.width, 1, kWidestField);
  const int box_columns = g.width + kBoxExtraColumns;

  g.rows = settings.visibleRows != 0 ? settings.visibleRows : kDefaultRows;
  g.rows = std::max(1, std::min(g.rows, count));

  if (settings.column == 0) {
    g.x1 = (platform::kColumns - box_columns) / 2;
  } else if (settings.columnIsLeftEdge) {
    g.x1 = settings.column;
  } else {
    g.x1 = settings.column - (box_columns - 1);
  }
  g.x1 = std::clamp(g.x1, 1, platform::kColumns - box_columns + 1);
  g.x2 = g.x1 + box_columns - 1;

  // A top row so low that no item row would fit is lifted to leave one.
  g.y1 = settings.row != 0 ? settings.row : kDefaultTopRow;
  g.y1 = std::min(g.y1, platform::kRows - 2);
  if (g.y1 + g.rows + 1 > platform::kRows) {
    g.y2 = platform::kRows;
    g.rows = g.y2 - g.y1 - 1;
  } else {
    g.y2 = g.y1 + g.rows + 1;
  }
  g.scrolling = g.rows < count;
  return g;
}

}  // namespace screen
