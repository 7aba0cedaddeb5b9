// Reading PSF fonts: the version 1 header (magic 36 04, mode, height; 8 pixels wide) with a
// table of 16-bit code points, and the version 2 header (magic 72 b5 4a 86) with a UTF-8 table.
#include "platform/psf_font.h"

#include <stdexcept>
#include <string>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr std::uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr std::uint8_t kPsf1Mode512 = 0x01;
constexpr std::uint8_t kPsf1ModeHasTable = 0x02;
constexpr std::uint8_t kPsf1ModeHasSequences = 0x04;
constexpr std::uint16_t kPsf1Separator = 0xFFFF;  // ends a glyph's entry
constexpr std::uint16_t kPsf1SequenceStart = 0xFFFE;

constexpr std::uint8_t kPsf2Magic[] = {0x72, 0xb5, 0x4a, 0x86};
constexpr std::uint32_t kPsf2FlagHasTable = 0x01;
constexpr std::uint8_t kPsf2Separator = 0xFF;
constexpr std::uint8_t kPsf2SequenceStart = 0xFE;

std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error(why); }

void TakeGlyphs(PsfFont& font, std::span<const std::uint8_t> bytes, std::size_t at,
                std::size_t count) {
  const std::size_t size = count * font.bytes_per_glyph;
  if (font.bytes_per_glyph == 0 || count == 0 || at > bytes.size() || bytes.size() - at < size) {
    Fail("the glyphs are cut short");
  }
  font.glyphs.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
}

void Map(PsfFont& font, char32_t code_point, std::size_t glyph) {
  font.glyph_of.emplace(code_point, glyph);  // the first glyph named for it stays
}

void ReadPsf1Table(PsfFont& font, std::span<const std::uint8_t> table, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t glyph = 0; glyph < count; ++glyph) {
    bool in_sequence = false;
    while (true) {
      if (at + 2 > table.size()) Fail("the Unicode table is cut short");
      const auto value = static_cast<std::uint16_t>(table[at] | table[at + 1] << 8);
      at += 2;
      if (value == kPsf1Separator) break;
      if (value == kPsf1SequenceStart) {
        in_sequence = true;
      } else if (!in_sequence) {
        Map(font, value, glyph);
      }
    }
  }
}

// One UTF-8 character at `at`, or nothing for a malformed one (its lead byte is skipped).
std::optional<char32_t> Utf8At(std::span<const std::uint8_t> table, std::size_t& at) {
  const Utf8Lead lead = DecodeUtf8Lead(table[at]);
  if (lead.length == 0 || at + lead.length > table.size()) {
    ++at;
    return std::nullopt;
  }
  char32_t code_point = lead.bits;
  for (std::size_t i = 1; i < lead.length; ++i) {
    if ((table[at + i] & 0xc0) != 0x80) {
      ++at;
      return std::nullopt;
    }
    code_point = code_point << 6 | (table[at + i] & 0x3f);
  }
  at += lead.length;
  return code_point;
}

void ReadPsf2Table(PsfFont& font, std::span<const std::uint8_t> table, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t glyph = 0; glyph < count; ++glyph) {
    bool in_sequence = false;
    while (true) {
      if (at >= table.size()) Fail("the Unicode table is cut short");
      if (table[at] == kPsf2Separator) {
        ++at;
        break;
      }
      if (table[at] == kPsf2SequenceStart) {
        in_sequence = true;
        ++at;
        continue;
      }
      const std::optional<char32_t> code_point = Utf8At(table, at);
      if (code_point && !in_sequence) Map(font, *code_point, glyph);
    }
  }
}

}  // namespace

PsfFont ParsePsf(std::span<const std::uint8_t> bytes) {
  PsfFont font;
  if (bytes.size() >= 4 && bytes[0] == kPsf1Magic[0] && bytes[1] == kPsf1Magic[1]) {
    const std::uint8_t mode = bytes[2];
    const std::size_t count = (mode & kPsf1Mode512) != 0 ? 512 : 256;
    font.width = 8;
    font.height = bytes[3];
    font.bytes_per_glyph = bytes[3];
    TakeGlyphs(font, bytes, 4, count);
    if ((mode & (kPsf1ModeHasTable | kPsf1ModeHasSequences)) == 0) Fail("it has no Unicode table");
    ReadPsf1Table(font, bytes.subspan(4 + font.glyphs.size()), count);
    return font;
  }
  if (bytes.size() >= 32 &&
      std::equal(std::begin(kPsf2Magic), std::end(kPsf2Magic), bytes.begin())) {
    const std::uint32_t header_size = Le32(bytes, 8);
    const std::uint32_t flags = Le32(bytes, 12);
    const std::uint32_t count = Le32(bytes, 16);
    font.bytes_per_glyph = Le32(bytes, 20);
    const std::uint32_t height = Le32(bytes, 24);
    const std::uint32_t width = Le32(bytes, 28);
    // The glyph size in 64 bits: width and height may be any 32-bit values here.
    const std::uint64_t glyph_bytes = (std::uint64_t{width} + 7) / 8 * height;
    if (count > 65536 || font.bytes_per_glyph > 4096 || width == 0 || height == 0 ||
        font.bytes_per_glyph != glyph_bytes) {
      Fail("its header is not one of a PSF font");
    }
    font.width = static_cast<int>(width);  // at most 32768, as the glyph is at most 4096 bytes
    font.height = static_cast<int>(height);
    TakeGlyphs(font, bytes, header_size, count);
    if ((flags & kPsf2FlagHasTable) == 0) Fail("it has no Unicode table");
    ReadPsf2Table(font, bytes.subspan(header_size + font.glyphs.size()), count);
    return font;
  }
  Fail("it is not a PSF font");
}

}  // namespace platform
