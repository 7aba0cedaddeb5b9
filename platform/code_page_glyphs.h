// The 256 glyphs of a code page gathered from Unicode screen fonts: each character's glyph from
// the first font that draws its code point, so a text-mode font is assembled from real fonts and
// never drawn by hand.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/psf_font.h"

namespace platform {

constexpr int kGlyphHeight = 16;  // scan lines of a text-mode character (VGA 80 x 25)
constexpr int kGlyphCount = 256;
// 16 bytes per character, one per scan line from the top, the leftmost pixel in the high bit.
using FontPatterns = std::array<std::uint8_t, kGlyphCount * kGlyphHeight>;

struct NamedFont {
  std::string name;
  PsfFont font;
};

struct CodePageGlyphs {
  FontPatterns patterns{};
  // Where each character's glyph came from: an index into the fonts, -1 when none has it.
  std::array<int, kGlyphCount> source{};
  // The characters no font draws, as "16 (U+25BA)", for the build to report.
  std::vector<std::string> missing;
};

// Fonts that are not 8 x 16 are passed over. Characters 16 and 17 (U+25BA, U+25C4) fall back
// to U+25B6 and U+25C0, the same pointers as Linux's own code page 437 map draws them.
CodePageGlyphs GatherCodePageGlyphs(const std::vector<NamedFont>& fonts_in_order,
                                    const CodePage& code_page);

}  // namespace platform
