// The running command's box, in the look of the reader's consent box: a double border, white on
// blue, the command in yellow.
#include "platform/window/command_box.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace platform::window {
namespace {

// Builds a text screen with a centred notice over it: the command is cut into rows, the row count
// sets the box height, and the frame, title, command and closing line are then written into a
// copy. The frame loop blanks the whole box first, so the texts must come after it. Columns and
// rows count from 1, and both edges belong to the box.
constexpr int kLeft = 3;
constexpr int kRight = 78;
constexpr int kTextColumn = kLeft + 2;
constexpr int kCommandColumn = kLeft + 4;
constexpr std::size_t kCommandRowWidth = kRight - kCommandColumn - 1;  // 70
constexpr std::uint8_t kBoxColours = 0x1F;
constexpr std::uint8_t kCommandColours = 0x1E;
// Code page 437's double-line border.
constexpr std::uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8,
                       kBottomRight = 0xBC, kAcross = 0xCD, kDown = 0xBA;
constexpr std::string_view kTitle = " A command of this book is running ";
constexpr std::string_view kClosing = "Closing the window ends it and the reader; the place is kept.";

void Put(TextMemory& screen, int column, int row, std::string_view text, std::uint8_t colours) {
  for (const char c : text) {
    // Stops at column 77, so a long text is cut off before it can overwrite the right border in
    // column 78.
    if (column > kRight - 1) return;
    screen.At(column++, row) = Cell{static_cast<std::uint8_t>(c), colours};
  }
}

}  // namespace

TextMemory WithCommandBox(const TextMemory& screen, const std::string& command) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < command.size(); at += kCommandRowWidth) {
    rows.push_back(command.substr(at, kCommandRowWidth));
  }
  // An empty command still gets one blank row, so the box keeps its shape.
  if (rows.empty()) rows.emplace_back();
  // The five extra rows are two borders, a blank row above and below the command, and the closing
  // line. One command row gives height 6, top 10 and bottom 15, with the command in row 12 and the
  // closing line in row 14.
  const int height = static_cast<int>(rows.size()) + 5;
  const int top = (kRows - height) / 2 + 1;
  const int bottom = top + height - 1;

  TextMemory boxed = screen;
  for (int row = top; row <= bottom; ++row) {
    for (int column = kLeft; column <= kRight; ++column) {
      const bool edge_row = row == top || row == bottom;
      const bool edge_column = column == kLeft || column == kRight;
      std::uint8_t c = ' ';
      if (edge_row && edge_column) {
        c = row == top ? (column == kLeft ? kTopLeft : kTopRight)
                       : (column == kLeft ? kBottomLeft : kBottomRight);
      } else if (edge_row) {
        c = kAcross;
      } else if (edge_column) {
        c = kDown;
      }
      boxed.At(column, row) = Cell{c, kBoxColours};
    }
  }
  // The title's 35 characters in a box 76 wide start at 3 + 41 / 2 = 23, and overwrite part of the
  // top border.
  const int title_column = kLeft + (kRight - kLeft + 1 - static_cast<int>(kTitle.size())) / 2;
  Put(boxed, title_column, top, kTitle, kBoxColours);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Put(boxed, kCommandColumn, top + 2 + static_cast<int>(i), rows[i], kCommandColours);
  }
  Put(boxed, kTextColumn, bottom - 1, kClosing, kBoxColours);
  boxed.cursor.visible = false;
  return boxed;
}

}  // namespace platform::window
