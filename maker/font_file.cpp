// PSF fonts: version 1 (a 4-byte header, 256 or 512 glyphs 8 pixels wide, a table of UCS-2
// values) and version 2 (a 32-byte header giving the glyph count and size, a UTF-8 table).
#include "maker/font_file.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "book/little_endian.h"
#include "maker/book_source.h"
#include "platform/cp437.h"

namespace maker {
namespace {

constexpr std::uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr std::uint8_t kPsf1Has512 = 0x01;
constexpr std::uint8_t kPsf1HasTable = 0x02;
constexpr std::uint8_t kPsf1HasSequences = 0x04;
constexpr std::uint16_t kPsf1Separator = 0xFFFF;
constexpr std::uint16_t kPsf1Sequence = 0xFFFE;
constexpr std::uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint32_t kPsf2HasTable = 0x01;
constexpr std::uint8_t kPsf2Separator = 0xFF;
constexpr std::uint8_t kPsf2Sequence = 0xFE;
constexpr std::size_t kPsf2HeaderBytes = 32;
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

// The glyphs that name each Unicode character, in the font's order.
using GlyphOf = std::map<char32_t, std::vector<unsigned>>;

// Each glyph's entries up to the separator; sequences (combined characters) are skipped.
GlyphOf Psf1Table(std::span<const std::uint8_t> table, unsigned glyphs) {
  GlyphOf glyph_of;
  std::size_t at = 0;
  for (unsigned glyph = 0; glyph < glyphs && at + 1 < table.size(); ++glyph) {
    bool in_sequence = false;
    while (at + 1 < table.size()) {
      const std::uint16_t value = book::Get16(table, at);
      at += 2;
      if (value == kPsf1Separator) break;
      if (value == kPsf1Sequence) in_sequence = true;
      if (!in_sequence) glyph_of[value].push_back(glyph);
    }
  }
  return glyph_of;
}

GlyphOf Psf2Table(std::span<const std::uint8_t> table, unsigned glyphs) {
  GlyphOf glyph_of;
  std::size_t at = 0;
  for (unsigned glyph = 0; glyph < glyphs && at < table.size(); ++glyph) {
    bool in_sequence = false;
    while (at < table.size()) {
      const std::uint8_t lead = table[at];
      if (lead == kPsf2Separator) {
        ++at;
        break;
      }
      if (lead == kPsf2Sequence) {
        in_sequence = true;
        ++at;
        continue;
      }
      const platform::Utf8Lead decoded = platform::DecodeUtf8Lead(lead);
      if (decoded.length == 0 || at + decoded.length > table.size()) return glyph_of;  // broken
      char32_t code_point = decoded.bits;
      for (std::size_t i = 1; i < decoded.length; ++i) {
        code_point = (code_point << 6) | (table[at + i] & 0x3F);
      }
      at += decoded.length;
      if (!in_sequence) glyph_of[code_point].push_back(glyph);
    }
  }
  return glyph_of;
}

// The 256 glyphs of 16 lines put in the code page's order by the font's table.
FontFile Arrange(std::span<const std::uint8_t> glyph_data, const GlyphOf* glyph_of,
                 const platform::CodePage& code_page) {
  FontFile font;
  font.patterns.assign(glyph_data.begin(), glyph_data.begin() + kGlyphs * kLines);
  if (glyph_of == nullptr) return font;
  for (unsigned c = 0; c < kGlyphs; ++c) {
    const char32_t unicode = code_page.ToUnicode(static_cast<std::uint8_t>(c));
    // A glyph that names the character at the character's own position is taken first, so a
    // font already in the code page's order stays as it is (characters 0 and 32 are both blanks).
    const auto named = glyph_of->find(unicode);
    unsigned glyph = c;
    if (named == glyph_of->end()) {
      font.unmapped.push_back(static_cast<std::uint8_t>(c));
    } else if (std::find(named->second.begin(), named->second.end(), c) == named->second.end()) {
      glyph = named->second.front();
    }
    std::copy_n(glyph_data.begin() + glyph * kLines, kLines, font.patterns.begin() + c * kLines);
  }
  return font;
}

FontFile Refused(std::string why) {
  FontFile font;
  font.refusal = std::move(why);
  return font;
}

FontFile ReadPsf1(std::span<const std::uint8_t> bytes, const platform::CodePage& code_page) {
  if (bytes.size() < 4) return Refused("a PSF font cut short in its header");
  const std::uint8_t mode = bytes[2];
  const unsigned height = bytes[3];
  const unsigned glyphs = (mode & kPsf1Has512) != 0 ? 512 : 256;
  if (glyphs != kGlyphs || height != kLines) {
    return Refused("a PSF font of " + Shape(glyphs, 8, height) + "; " + Needed());
  }
  const std::size_t glyph_bytes = static_cast<std::size_t>(glyphs) * height;
  if (bytes.size() < 4 + glyph_bytes) return Refused("a PSF font cut short in its glyphs");
  const auto glyph_data = bytes.subspan(4, glyph_bytes);
  if ((mode & (kPsf1HasTable | kPsf1HasSequences)) == 0) return Arrange(glyph_data, nullptr, code_page);
  const GlyphOf table = Psf1Table(bytes.subspan(4 + glyph_bytes), glyphs);
  return Arrange(glyph_data, &table, code_page);
}

FontFile ReadPsf2(std::span<const std::uint8_t> bytes, const platform::CodePage& code_page) {
  if (bytes.size() < kPsf2HeaderBytes) return Refused("a PSF font cut short in its header");
  const std::uint32_t header_bytes = book::Get32(bytes, 8);
  const std::uint32_t flags = book::Get32(bytes, 12);
  const std::uint32_t glyphs = book::Get32(bytes, 16);
  const std::uint32_t glyph_size = book::Get32(bytes, 20);
  const std::uint32_t height = book::Get32(bytes, 24);
  const std::uint32_t width = book::Get32(bytes, 28);
  if (glyphs != kGlyphs || width != 8 || height != kLines) {
    return Refused("a PSF font of " + Shape(glyphs, width, height) + "; " + Needed());
  }
  if (glyph_size != kLines || header_bytes < kPsf2HeaderBytes || header_bytes > bytes.size() ||
      bytes.size() - header_bytes < kGlyphs * kLines) {
    return Refused("a PSF font whose header does not match its glyphs");
  }
  const auto glyph_data = bytes.subspan(header_bytes, kGlyphs * kLines);
  if ((flags & kPsf2HasTable) == 0) return Arrange(glyph_data, nullptr, code_page);
  const GlyphOf table = Psf2Table(bytes.subspan(header_bytes + kGlyphs * kLines), glyphs);
  return Arrange(glyph_data, &table, code_page);
}

}  // namespace

FontFile ReadFontFile(std::string_view text, const platform::CodePage& code_page) {
  const std::span<const std::uint8_t> bytes = Bytes(text);
  if (bytes.size() == kFontBytes) {
    FontFile font;
    font.patterns.assign(bytes.begin(), bytes.end());
    return font;
  }
  if (StartsWith(bytes, kPsf2Magic)) return ReadPsf2(bytes, code_page);
  if (StartsWith(bytes, kPsf1Magic)) return ReadPsf1(bytes, code_page);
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
