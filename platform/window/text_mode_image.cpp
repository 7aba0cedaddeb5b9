// Drawing the text memory as a VGA's text mode does. Bit 7 of the attribute (blinking on a VGA)
// is left out, as the terminal console leaves it: the reader's backgrounds stay below 8.
#include "platform/window/text_mode_image.h"

#include <algorithm>
#include <optional>

namespace platform::window {

// Turns character cells into pixels: each cell's character picks a 16-line pattern from the font,
// its attribute picks two colours, and the cursor is painted last, over the finished cells. In
// 9-pixel cells the pattern has only eight columns, so the characters chosen here extend their
// eighth column into the ninth, which keeps horizontal borders unbroken; others get background
// there.
bool RepeatsEighthColumn(std::uint8_t character) { return character >= 192 && character <= 223; }

std::optional<CursorLines> CursorScanLines(const CursorState& cursor) {
  if (cursor.startLine > cursor.endLine) return std::nullopt;
  if (cursor.endLine < 8) return CursorLines{cursor.startLine * 2 + 1, cursor.endLine * 2};
  return CursorLines{std::min<int>(cursor.startLine, kGlyphHeight - 1),
                     std::min<int>(cursor.endLine, kGlyphHeight - 1)};
}

void LoadGlyphs(FontPatterns& font, const std::uint8_t* patterns, int height, int count,
                int first) {
  for (int i = 0; i < count && first + i < kGlyphCount; ++i) {
    std::uint8_t* glyph = &font[(first + i) * kGlyphHeight];
    for (int line = 0; line < kGlyphHeight; ++line) {
      glyph[line] = line < height ? patterns[i * height + line] : 0;
    }
  }
}

Image RenderTextMode(const TextMemory& text, const FontPatterns& font, int cell_width) {
  Image image(kColumns * cell_width, kRows * kGlyphHeight);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = text.At(column, row);
      const std::uint32_t foreground = kTextModeColours[cell.attribute & 0x0f];
      // Attribute 0x1F gives foreground 15 on background 1.
      const std::uint32_t background = kTextModeColours[(cell.attribute >> 4) & 0x07];
      const bool repeat = cell_width == 9 && RepeatsEighthColumn(cell.character);
      const int x0 = (column - 1) * cell_width;
      const int y0 = (row - 1) * kGlyphHeight;
      for (int line = 0; line < kGlyphHeight; ++line) {
        const std::uint8_t bits = font[cell.character * kGlyphHeight + line];
        for (int x = 0; x < cell_width; ++x) {
          // Bit 7 is the leftmost pixel; bit 0 also supplies the ninth when repeat is set.
          const bool on = x < 8 ? (bits & (0x80 >> x)) != 0 : repeat && (bits & 0x01) != 0;
          image.At(x0 + x, y0 + line) = on ? foreground : background;
        }
      }
    }
  }
  const CursorState& cursor = text.cursor;
  // The position is checked before the cursor's cell is read, as that cell's foreground colours
  // the cursor.
  if (cursor.visible && TextMemory::OnScreen(cursor.column, cursor.row)) {
    if (const auto lines = CursorScanLines(cursor)) {
      const Cell& cell = text.At(cursor.column, cursor.row);
      const std::uint32_t colour = kTextModeColours[cell.attribute & 0x0f];
      for (int line = lines->first; line <= lines->last; ++line) {
        for (int x = 0; x < cell_width; ++x) {
          image.At((cursor.column - 1) * cell_width + x, (cursor.row - 1) * kGlyphHeight + line) =
              colour;
        }
      }
    }
  }
  return image;
}

}  // namespace platform::window
