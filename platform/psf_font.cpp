// Reading PSF fonts: the version 1 header (magic 36 04, mode, height; 8 pixels wide) with a
// table of 16-bit code points, and the version 2 header (magic 72 b5 4a 86) with a UTF-8 table.
#include "platform/psf_font.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/cp437.h"

namespace platform {
namespace {

// Turns the bytes of a font file into a PsfFont, or into a PsfProblem that says why not. ReadPsf
// picks a version by its magic; that version's reader fills the header and the glyph sizes and
// hands over to ReadBody, which copies the glyphs and then walks the table. The glyphs must come
// first, because taking them also makes the per-glyph lists that the table readers fill through
// Map. ParsePsf wraps the same path and throws instead of returning the problem.
constexpr std::uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr std::size_t kPsf1HeaderBytes = 4;
constexpr std::uint8_t kPsf1Mode512 = 0x01;
constexpr std::uint8_t kPsf1ModeHasTable = 0x02;
constexpr std::uint8_t kPsf1ModeHasSequences = 0x04;
constexpr std::uint16_t kPsf1Separator = 0xFFFF;  // ends a glyph's entry
constexpr std::uint16_t kPsf1SequenceStart = 0xFFFE;

constexpr std::uint8_t kPsf2Magic[] = {0x72, 0xb5, 0x4a, 0x86};
constexpr std::size_t kPsf2HeaderBytes = 32;
constexpr std::uint32_t kPsf2FlagHasTable = 0x01;
constexpr std::uint8_t kPsf2Separator = 0xFF;
constexpr std::uint8_t kPsf2SequenceStart = 0xFE;

// The size test has to come first: std::equal reads as many bytes as the magic has, however few
// the file holds.
bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// Little-endian; the caller must have checked that at + 3 is inside. Each byte is widened before
// its shift, so a top byte of 0x80 or more does not shift into an int's sign bit.
std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// A font of no glyphs is taken as cut short: there is nothing to draw with.
bool TakeGlyphs(PsfFont& font, std::span<const std::uint8_t> bytes, std::size_t at,
                std::size_t count) {
  const std::size_t size = count * font.bytes_per_glyph;
  // The offset is compared before the subtraction, which would wrap round to a huge size if `at`
  // lay past the end.
  if (font.bytes_per_glyph == 0 || count == 0 || at > bytes.size() || bytes.size() - at < size) {
    return false;
  }
  font.glyphs.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
  // One empty list per glyph, so Map can index by any glyph below count.
  font.code_points_of.resize(count);
  return true;
}

void Map(PsfFont& font, char32_t code_point, std::size_t glyph) {
  font.glyph_of.emplace(code_point, glyph);  // the first glyph named for it stays
  // Unlike glyph_of, this list also records the later glyphs that name a code point already taken.
  font.code_points_of[glyph].push_back(code_point);
}

// Each reads the table as far as it is whole; false when it is cut short.
bool ReadPsf1Table(PsfFont& font, std::span<const std::uint8_t> table, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t glyph = 0; glyph < count; ++glyph) {
    bool in_sequence = false;
    while (true) {
      // A single odd byte left over counts as cut short too; what was mapped before it stays in
      // the font.
      if (at + 2 > table.size()) return false;
      const auto value = static_cast<std::uint16_t>(table[at] | table[at + 1] << 8);
      at += 2;
      if (value == kPsf1Separator) break;
      // From here to the separator everything is skipped. The entry 0041 FFFE 0065 0301 FFFF maps
      // only 0041.
      if (value == kPsf1SequenceStart) {
        in_sequence = true;
      } else if (!in_sequence) {
        Map(font, value, glyph);
      }
    }
  }
  return true;
}

// One UTF-8 character at `at`, or nothing for a malformed one (its lead byte is skipped).
std::optional<char32_t> Utf8At(std::span<const std::uint8_t> table, std::size_t& at) {
  // The caller must make sure that `at` is inside the table. Each path moves it forward, so the
  // caller's loop comes to an end.
  const Utf8Lead lead = DecodeUtf8Lead(table[at]);
  if (lead.length == 0 || at + lead.length > table.size()) {
    ++at;
    return std::nullopt;
  }
  char32_t code_point = lead.bits;
  for (std::size_t i = 1; i < lead.length; ++i) {
    // Only the lead byte is skipped, so the byte that broke the character is looked at again. A
    // separator, 0xFF, fails this test and therefore still ends its glyph's entry.
    if ((table[at + i] & 0xc0) != 0x80) {
      ++at;
      return std::nullopt;
    }
    // Each following byte adds six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
    code_point = code_point << 6 | (table[at + i] & 0x3f);
  }
  at += lead.length;
  return code_point;
}

bool ReadPsf2Table(PsfFont& font, std::span<const std::uint8_t> table, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t glyph = 0; glyph < count; ++glyph) {
    bool in_sequence = false;
    while (true) {
      if (at >= table.size()) return false;
      // Neither 0xFF nor 0xFE occurs in UTF-8, so both marks can be tested before decoding.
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
  return true;
}

// The glyphs after the header, then the table after them if the header says there is one.
PsfProblem ReadBody(PsfRead& read, std::span<const std::uint8_t> bytes, std::size_t glyphs_at,
                    bool has_table, PsfTable table) {
  PsfFont& font = read.font;
  const std::size_t count = read.header.glyph_count;
  if (!TakeGlyphs(font, bytes, glyphs_at, count)) return PsfProblem::GlyphsCutShort;
  if (!has_table) return table == PsfTable::Required ? PsfProblem::NoTable : PsfProblem::None;
  font.has_table = true;
  // Cannot start past the end: TakeGlyphs has checked that the glyphs fit behind glyphs_at.
  const auto rest = bytes.subspan(glyphs_at + font.glyphs.size());
  const bool whole = read.header.version == 1 ? ReadPsf1Table(font, rest, count)
                                              : ReadPsf2Table(font, rest, count);
  // With an optional table, a cut one is no problem, and has_table stays true for the part that
  // was read.
  return whole || table == PsfTable::Optional ? PsfProblem::None : PsfProblem::TableCutShort;
}

PsfProblem ReadPsf1(PsfRead& read, std::span<const std::uint8_t> bytes, PsfTable table) {
  if (bytes.size() < kPsf1HeaderBytes) return PsfProblem::HeaderCutShort;
  const std::uint8_t mode = bytes[2];
  read.header = {1, (mode & kPsf1Mode512) != 0 ? 512u : 256u, 8, bytes[3]};
  read.font.width = 8;
  read.font.height = bytes[3];
  // Eight pixels are one byte per scan line, so the height is also the glyph size. A height of 0
  // is refused later, in TakeGlyphs.
  read.font.bytes_per_glyph = bytes[3];
  const bool has_table = (mode & (kPsf1ModeHasTable | kPsf1ModeHasSequences)) != 0;
  return ReadBody(read, bytes, kPsf1HeaderBytes, has_table, table);
}

PsfProblem ReadPsf2(PsfRead& read, std::span<const std::uint8_t> bytes, PsfTable table) {
  if (bytes.size() < kPsf2HeaderBytes) return PsfProblem::HeaderCutShort;
  const std::uint32_t header_size = Le32(bytes, 8);
  const std::uint32_t flags = Le32(bytes, 12);
  const std::uint32_t bytes_per_glyph = Le32(bytes, 20);
  // The file keeps the height (at 24) before the width (at 28), while PsfHeader takes the width
  // first. It is filled before the checks, so a refused font still shows what its header said.
  read.header = {2, Le32(bytes, 16), Le32(bytes, 28), Le32(bytes, 24)};
  const PsfHeader& header = read.header;
  // The glyph size in 64 bits: width and height may be any 32-bit values here.
  const std::uint64_t glyph_bytes = (std::uint64_t{header.width} + 7) / 8 * header.height;
  // Rows are padded to whole bytes: 9 by 16 pixels need (9 + 7) / 8 * 16 = 32 bytes. The limits on
  // count and glyph size also keep their product in TakeGlyphs to at most 2^28. A header longer
  // than 32 bytes is accepted, and the glyphs then start after it.
  if (header_size < kPsf2HeaderBytes || header.glyph_count > 65536 || bytes_per_glyph > 4096 ||
      header.width == 0 || header.height == 0 || bytes_per_glyph != glyph_bytes) {
    return PsfProblem::BadHeader;
  }
  read.font.width = static_cast<int>(header.width);  // at most 32768: the glyph is 4096 bytes
  read.font.height = static_cast<int>(header.height);
  read.font.bytes_per_glyph = bytes_per_glyph;
  return ReadBody(read, bytes, header_size, (flags & kPsf2FlagHasTable) != 0, table);
}

// PsfProblem::None gives an empty string.
std::string Words(PsfProblem problem) {
  switch (problem) {
    case PsfProblem::None:
      break;
    case PsfProblem::NotPsf:
    case PsfProblem::HeaderCutShort:
      return "it is not a PSF font";
    case PsfProblem::BadHeader:
      return "its header is not one of a PSF font";
    case PsfProblem::GlyphsCutShort:
      return "the glyphs are cut short";
    case PsfProblem::NoTable:
      return "it has no Unicode table";
    case PsfProblem::TableCutShort:
      return "the Unicode table is cut short";
  }
  return {};
}

}  // namespace

// Looks in the glyph's own list and not in glyph_of, so a second glyph for the same code point
// also answers true. An index out of range draws nothing.
bool PsfFont::Draws(std::size_t glyph, char32_t code_point) const {
  if (glyph >= code_points_of.size()) return false;
  const std::vector<char32_t>& named = code_points_of[glyph];
  return std::find(named.begin(), named.end(), code_point) != named.end();
}

PsfRead ReadPsf(std::span<const std::uint8_t> bytes, PsfTable table) {
  PsfRead read;
  if (StartsWith(bytes, kPsf1Magic)) {
    read.problem = ReadPsf1(read, bytes, table);
  } else if (StartsWith(bytes, kPsf2Magic)) {
    read.problem = ReadPsf2(read, bytes, table);
  } else {
    read.problem = PsfProblem::NotPsf;
  }
  return read;
}

PsfFont ParsePsf(std::span<const std::uint8_t> bytes) {
  PsfRead read = ReadPsf(bytes, PsfTable::Required);
  // Thrown before the font is handed out, so a partly filled one never reaches the caller.
  if (read.problem != PsfProblem::None) throw std::runtime_error(Words(read.problem));
  return std::move(read.font);
}

}  // namespace platform
