// Gathering the glyphs of a code page: every font is asked for the character's own code point
// first, then for its stand-in, in the order the fonts are given.
#include "platform/code_page_glyphs.h"

#include <algorithm>
#include <cstdio>
#include <optional>


namespace platform {
namespace {

std::optional<char32_t> StandIn(char32_t code_point) {
  if (code_point == 0x25BA) return 0x25B6;
  if (code_point == 0x25C4) return 0x25C0;
  return std::nullopt;
}

bool FitsTextMode(const PsfFont& font) {
  return font.width == 8 && font.height == kGlyphHeight &&
         font.bytes_per_glyph == static_cast<std::size_t>(kGlyphHeight);
}

// The first usable font drawing code_point: its index and glyph number.
std::optional<std::pair<int, std::size_t>> Find(const std::vector<NamedFont>& fonts,
                                                char32_t code_point) {
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    if (!FitsTextMode(fonts[i].font)) continue;
    const auto found = fonts[i].font.glyph_of.find(code_point);
    if (found != fonts[i].font.glyph_of.end()) return std::pair(static_cast<int>(i), found->second);
  }
  return std::nullopt;
}

}  // namespace

CodePageGlyphs GatherCodePageGlyphs(const std::vector<NamedFont>& fonts_in_order,
                                    const CodePage& code_page) {
  CodePageGlyphs result;
  result.source.fill(-1);
  for (int character = 0; character < kGlyphCount; ++character) {
    const char32_t code_point = code_page.ToUnicode(static_cast<std::uint8_t>(character));
    auto found = Find(fonts_in_order, code_point);
    if (!found) {
      if (const auto stand_in = StandIn(code_point)) found = Find(fonts_in_order, *stand_in);
    }
    if (!found) {
      char name[32];
      std::snprintf(name, sizeof name, "%d (U+%04X)", character, static_cast<unsigned>(code_point));
      result.missing.emplace_back(name);
      continue;
    }
    const auto glyph = fonts_in_order[found->first].font.Glyph(found->second);
    std::copy(glyph.begin(), glyph.end(), result.patterns.begin() + character * kGlyphHeight);
    result.source[character] = found->first;
  }
  return result;
}

}  // namespace platform
