// A book's screen font as an author gives it: a raw file of 256 patterns of 16 scan lines
// (4096 bytes, character 0 first), or a PSF font (version 1 or 2) of 256 glyphs 8 pixels wide
// and 16 high; and the PSF font that unpack writes back.
#pragma once

#include "platform/code_page.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace maker {

struct FontFile {
  std::vector<std::uint8_t> patterns;  // 4096 bytes in code page 437 order; empty when refused
  // Why the file is no font a book can hold, in words that follow its name ("is ...").
  std::string refusal;
  // Code page 437 characters a PSF font's Unicode table gives no glyph; they keep the glyph at
  // their own position.
  std::vector<std::uint8_t> unmapped;
};

// A PSF font with a Unicode table puts its glyphs in any order: each code page 437 character
// takes the glyph that the table gives its Unicode character, so a console font shows the
// characters the book means. A font without a table is taken in code page 437 order.
FontFile ReadFontFile(std::string_view bytes,
                      const platform::CodePage& code_page = platform::CodePage437());

// The warning for characters the table left out, to follow the file's name.
std::string UnmappedNote(std::span<const std::uint8_t> unmapped,
                         const platform::CodePage& code_page = platform::CodePage437());

// The patterns as a PSF font (version 1), with a Unicode table of code page 437, so console
// tools can read it and building it again gives the same patterns.
std::string PsfFromPatterns(std::span<const std::uint8_t> patterns,
                            const platform::CodePage& code_page = platform::CodePage437());

}  // namespace maker
