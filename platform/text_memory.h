// The 80 x 25 text memory: one code page 437 character and one attribute byte per cell,
// plus the cursor. Host and sim share it; the host renders it, tests read it cell by cell.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {

constexpr int kColumns = 80;
constexpr int kRows = 25;

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;  // foreground + 16 * background
  bool operator==(const Cell&) const = default;
};

struct CursorState {
  int column = 1;  // 1-based
  int row = 1;
  bool visible = true;
  std::uint8_t startLine = 6;  // scan lines of the cursor shape
  std::uint8_t endLine = 7;
  bool operator==(const CursorState&) const = default;
};

class TextMemory {
 public:
  // 1-based column and row; positions outside the screen are the caller's fault.
  Cell& At(int column, int row) { return cells_[Index(column, row)]; }
  const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }
  static bool OnScreen(int column, int row) {
    return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
  }

  CursorState cursor;

  // The characters of one row as stored (code page 437 bytes), for assertions.
  std::string RowText(int row) const;
  // A readable picture of the whole screen for test failures: one line per row, CP437 shown as UTF-8.
  std::string Dump() const;

  bool operator==(const TextMemory&) const = default;

 private:
  static int Index(int column, int row) { return (row - 1) * kColumns + (column - 1); }
  std::array<Cell, kColumns * kRows> cells_{};
};

}  // namespace platform
