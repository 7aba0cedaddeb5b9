// A PC screen font (PSF version 1 or 2) as the Linux console keeps them: fixed-size glyph
// bitmaps, one row of bits per scan line, and the table that says which Unicode characters each
// glyph draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace platform {

struct PsfFont {
  int width = 0;   // pixels
  int height = 0;  // scan lines
  std::size_t bytes_per_glyph = 0;
  std::vector<std::uint8_t> glyphs;  // glyph count * bytes_per_glyph
  // Code point -> glyph index; a code point the table gives twice keeps its first glyph.
  // Multi-character sequences are left out: a code page character is one code point.
  std::map<char32_t, std::size_t> glyph_of;

  std::span<const std::uint8_t> Glyph(std::size_t index) const {
    return std::span(glyphs).subspan(index * bytes_per_glyph, bytes_per_glyph);
  }
};

// Throws std::runtime_error saying what is wrong: not a PSF font, cut short, no Unicode table.
PsfFont ParsePsf(std::span<const std::uint8_t> bytes);

}  // namespace platform
