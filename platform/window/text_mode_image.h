// The picture a VGA makes of the 80 x 25 text memory: each cell 8 or 9 pixels wide and 16 high,
// drawn from the font's bit patterns in the cell's two colours (the standard 16 text-mode
// colours), and the cursor over its cell when it is shown.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/code_page_glyphs.h"
#include "platform/text_memory.h"

namespace platform::window {

// 0xRRGGBB of the 16 text-mode colours as a VGA's default palette sets them.
constexpr std::array<std::uint32_t, 16> kTextModeColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Pixels as 0xRRGGBB, row by row from the top-left.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}
  std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool operator==(const Image&) const = default;
};

// Nine-pixel cells repeat the eighth column in the ninth for the line-drawing characters
// 192-223, so their lines join; every other character has background there.
bool RepeatsEighthColumn(std::uint8_t character);

// The scan lines (first, last) the cursor covers in a 16-line cell. A shape given in the
// 8-line units of a colour adapter (end line below 8) is scaled as a VGA's BIOS does, so the
// usual underline 6-7 covers lines 13-14. Nothing when start is after end.
struct CursorLines {
  int first = 0;
  int last = 0;
};
std::optional<CursorLines> CursorScanLines(const CursorState& cursor);

// A user font loaded into the character generator: `count` glyphs from character `first` take
// patterns of `height` lines each (lines past 16 are left out, missing ones are blank).
void LoadGlyphs(FontPatterns& font, const std::uint8_t* patterns, int height, int count,
                int first);

// cell_width is 8 or 9. The image is 80 * cell_width by 400 pixels.
Image RenderTextMode(const TextMemory& text, const FontPatterns& font, int cell_width);

}  // namespace platform::window
