// A PC screen font (PSF version 1 or 2) as the Linux console keeps them: fixed-size glyph
// bitmaps, one row of bits per scan line, and the table that says which Unicode characters each
// glyph draws. One reader for the window's console fonts and the maker's book fonts.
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
  bool has_table = false;
  // Code point -> glyph index; a code point the table gives twice keeps its first glyph.
  // Multi-character sequences are left out: a code page character is one code point.
  std::map<char32_t, std::size_t> glyph_of;
  // Each glyph's code points as the table gives them, sequences left out.
  std::vector<std::vector<char32_t>> code_points_of;

  std::span<const std::uint8_t> Glyph(std::size_t index) const {
    return std::span(glyphs).subspan(index * bytes_per_glyph, bytes_per_glyph);
  }
  bool Draws(std::size_t glyph, char32_t code_point) const;
};

// What a font's header says, as it stands (also of a font refused after its header).
struct PsfHeader {
  int version = 0;  // 1 or 2; 0 before the header was read
  std::uint32_t glyph_count = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

enum class PsfProblem : std::uint8_t {
  None,
  NotPsf,          // no PSF magic
  HeaderCutShort,  // the magic, but not the whole header
  BadHeader,       // sizes no PSF font has, or that do not agree
  GlyphsCutShort,  // fewer glyph bytes than the header says (or no glyphs at all)
  NoTable,
  TableCutShort,
};

// Whether a font without a Unicode table will do. When it will, a table cut short counts for
// what it gave before the cut.
enum class PsfTable : std::uint8_t { Required, Optional };

struct PsfRead {
  PsfHeader header;
  PsfProblem problem = PsfProblem::None;
  PsfFont font;  // whole only when there is no problem
};

// Never throws: a caller words the problem its own way.
PsfRead ReadPsf(std::span<const std::uint8_t> bytes, PsfTable table = PsfTable::Required);

// The font, a Unicode table required; throws std::runtime_error saying what is wrong: not a PSF
// font, cut short, no Unicode table.
PsfFont ParsePsf(std::span<const std::uint8_t> bytes);

}  // namespace platform
