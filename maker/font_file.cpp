// Book fonts: a raw file taken as it is, a PSF font (read by the platform's PSF reader) taken
// when it has the text mode's shape and put in code page order, and the PSF font written back.
#include "maker/font_file.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "maker/book_source.h"
#include "platform/psf_font.h"

namespace maker {
namespace {

// What unpack writes back: a PSF 1 font with a table.
constexpr std::uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr std::uint8_t kPsf1HasTable = 0x02;
constexpr std::uint16_t kPsf1Separator = 0xFFFF;
constexpr unsigned kGlyphs = 256;
constexpr unsigned kLines = 16;

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

std::string Needed() { return "a book's font needs 256 glyphs of 8 x 16"; }

std::string Shape(unsigned glyphs, unsigned width, unsigned height) {
  return std::to_string(glyphs) + " glyphs of " + std::to_string(width) + " x " +
         std::to_string(height);
}

// The 256 glyphs of 16 lines put in the code page's order by the font's table.
FontFile Arrange(const platform::PsfFont& psf, const platform::CodePage& code_page) {
  FontFile font;
  font.patterns.assign(psf.glyphs.begin(), psf.glyphs.begin() + kGlyphs * kLines);
  if (!psf.has_table) return font;
  for (unsigned c = 0; c < kGlyphs; ++c) {
    const char32_t unicode = code_page.ToUnicode(static_cast<std::uint8_t>(c));
    // A glyph that names the character at the character's own position is taken first, so a
    // font already in the code page's order stays as it is (characters 0 and 32 are both blanks).
    const auto named = psf.glyph_of.find(unicode);
    std::size_t glyph = c;
    if (named == psf.glyph_of.end()) {
      font.unmapped.push_back(static_cast<std::uint8_t>(c));
    } else if (!psf.Draws(c, unicode)) {
      glyph = named->second;
    }
    std::copy_n(psf.Glyph(glyph).begin(), kLines, font.patterns.begin() + c * kLines);
  }
  return font;
}

FontFile Refused(std::string why) {
  FontFile font;
  font.refusal = std::move(why);
  return font;
}

// A font of another shape is named by its shape, whatever else is wrong with it.
FontFile FromPsf(const platform::PsfRead& read, const platform::CodePage& code_page) {
  using platform::PsfProblem;
  const platform::PsfHeader& header = read.header;
  if (read.problem == PsfProblem::HeaderCutShort) {
    return Refused("a PSF font cut short in its header");
  }
  if (header.glyph_count != kGlyphs || header.width != 8 || header.height != kLines) {
    return Refused("a PSF font of " + Shape(header.glyph_count, header.width, header.height) +
                   "; " + Needed());
  }
  if (read.problem == PsfProblem::GlyphsCutShort && header.version == 1) {
    return Refused("a PSF font cut short in its glyphs");
  }
  if (read.problem != PsfProblem::None) {
    return Refused("a PSF font whose header does not match its glyphs");
  }
  return Arrange(read.font, code_page);
}

}  // namespace

FontFile ReadFontFile(std::string_view text, const platform::CodePage& code_page) {
  const std::span<const std::uint8_t> bytes = Bytes(text);
  if (bytes.size() == kFontBytes) {
    FontFile font;
    font.patterns.assign(bytes.begin(), bytes.end());
    return font;
  }
  // The maker takes a font without a Unicode table (in code page 437 order), and of a table cut
  // short what it gave.
  const platform::PsfRead psf = platform::ReadPsf(bytes, platform::PsfTable::Optional);
  if (psf.problem != platform::PsfProblem::NotPsf) return FromPsf(psf, code_page);
  static constexpr std::uint8_t kGzipMagic[] = {0x1F, 0x8B};
  if (StartsWith(bytes, kGzipMagic)) {
    return Refused("compressed with gzip; unpack it first (gunzip -k)");
  }
  return Refused(std::to_string(bytes.size()) +
                 " bytes and no PSF font; a font is a raw file of 4096 bytes (256 characters "
                 "of 16 scan lines) or a PSF font of 256 glyphs of 8 x 16");
}

std::string UnmappedNote(std::span<const std::uint8_t> unmapped, const platform::CodePage& code_page) {
  std::string note = ": its Unicode table gives no glyph to " + std::to_string(unmapped.size()) +
                     " character" + (unmapped.size() == 1 ? "" : "s") + " of code page " +
                     std::to_string(code_page.number()) + " (";
  for (std::size_t i = 0; i < unmapped.size(); ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "%sU+%04X", i == 0 ? "" : ", ",
                  static_cast<unsigned>(code_page.ToUnicode(unmapped[i])));
    note += code;
  }
  return note + "); they show the glyph at their own position";
}

std::string PsfFromPatterns(std::span<const std::uint8_t> patterns,
                            const platform::CodePage& code_page) {
  std::string out = {static_cast<char>(kPsf1Magic[0]), static_cast<char>(kPsf1Magic[1]),
                     static_cast<char>(kPsf1HasTable), static_cast<char>(kLines)};
  out.append(reinterpret_cast<const char*>(patterns.data()), patterns.size());
  for (unsigned c = 0; c < kGlyphs; ++c) {
    for (const std::uint16_t value :
         {static_cast<std::uint16_t>(code_page.ToUnicode(static_cast<std::uint8_t>(c))),
          kPsf1Separator}) {
      out += static_cast<char>(value & 0xFF);
      out += static_cast<char>(value >> 8);
    }
  }
  return out;
}

}  // namespace maker
