// The fonts the maker takes (raw, PSF 1 and 2, with and without a Unicode table) and refuses,
// and the PSF font unpack writes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "maker/font_file.h"
#include "maker/manifest.h"
#include "platform/cp437.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Pattern of character c: every line says c, the last says which line it is not, so a glyph put
// at the wrong place or a line lost shows.
Bytes Cp437Patterns() {
  // 4096 bytes are 256 characters of 16 lines, one byte a line, so character c starts at c * 16.
  Bytes patterns(4096);
  for (int c = 0; c < 256; ++c) {
    for (int line = 0; line < 16; ++line) patterns[c * 16 + line] = static_cast<std::uint8_t>(c);
    patterns[c * 16 + 15] = static_cast<std::uint8_t>(c ^ 0xA5);
  }
  return patterns;
}

// Low byte first, as PSF stores its numbers: U+25BA becomes BA 25. Bits above the sixteenth are
// lost.
void Put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

// Low byte first as well: a count of 256 becomes 00 01 00 00.
void Put32(std::string& out, unsigned value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The glyph stored at position g holds the pattern of character 255 - g.
std::string ReversedGlyphs(const Bytes& patterns) {
  std::string glyphs;
  // Since 255 - (255 - g) is g, the same subtraction turns a position into its character and back:
  // character 16 lies at position 239.
  for (int g = 0; g < 256; ++g) {
    glyphs.append(reinterpret_cast<const char*>(&patterns[(255 - g) * 16]), 16);
  }
  return glyphs;
}

// Puts the four-byte PSF 1 header before the glyphs. Bit 0 of mode means 512 glyphs, bit 1 that a
// Unicode table follows. The lengths are not checked against the header, which lets a test build a
// font that is cut short.
std::string Psf1(unsigned mode, unsigned height, const std::string& glyphs,
                 const std::string& table = {}) {
  // The braces build the string from single characters, so a mode of 0 stays in the header as a
  // byte and does not end the string.
  return std::string{0x36, 0x04, static_cast<char>(mode), static_cast<char>(height)} + glyphs +
         table;
}

std::string Psf2(unsigned count, unsigned width, unsigned height, const std::string& glyphs,
                 const std::string& table = {}) {
  std::string out = "\x72\xB5\x4A\x86";
  // Version, header size, flags, glyph count, bytes per glyph, height and width, in the order PSF
  // 2 sets. With the four magic bytes these seven numbers fill the 32 bytes the header size
  // states. Glyph lines are rounded up to whole bytes: a glyph of 9 x 16 takes 16 * 2 = 32 bytes.
  for (const unsigned value :
       {0u, 32u, table.empty() ? 0u : 1u, count, height * ((width + 7) / 8), height, width}) {
    Put32(out, value);
  }
  return out + glyphs + table;
}

// Glyph g named by the Unicode character of code page 437 character 255 - g, except `left_out`.
std::string Psf1Table(int left_out = -1) {
  std::string table;
  for (int g = 0; g < 256; ++g) {
    // The default of -1 equals no character, so then every glyph gets its name.
    if (255 - g != left_out)
      Put16(table, platform::Cp437ToUnicode(static_cast<std::uint8_t>(255 - g)));
    // The end mark is written for a nameless glyph too. Entries belong to glyphs by their order
    // alone, so without it all later names would move to the glyph before.
    Put16(table, 0xFFFF);
  }
  return table;
}

std::string Psf2Table() {
  std::string table;
  for (int g = 0; g < 256; ++g) {
    platform::AppendUtf8(table, platform::Cp437ToUnicode(static_cast<std::uint8_t>(255 - g)));
    table += "\xFE\x41\xCC\x8A";  // a sequence (A and a combining ring) that names nothing
    // FE and FF never occur in UTF-8, so they can mark the start of a sequence and the end of a
    // glyph's entry.
    table += '\xFF';
  }
  return table;
}

TEST(FontFile, EachFormTheMakerTakesGivesThePatternsInCodePage437Order) {
  const Bytes patterns = Cp437Patterns();
  const std::string raw(patterns.begin(), patterns.end());
  const std::string reversed = ReversedGlyphs(patterns);
  // Characters 0 and 32 are both U+0020: out of code page 437 order, 0 takes the blank of 32.
  Bytes blank_zero = patterns;
  // In the reversed font character 32 lies at position 223 and character 0 at 255, both named
  // U+0020; the glyph expected for both is the one that comes first.
  std::copy_n(patterns.begin() + 32 * 16, 16, blank_zero.begin());
  struct Case {
    const char* name;
    std::string file;
    Bytes expected;
  };
  // The reversed fonts come out right only if their table is followed. The font written by unpack
  // must give back the patterns unchanged, with character 0 keeping its own glyph and not the
  // blank.
  const Case cases[] = {
      {"raw", raw, patterns},
      {"PSF 1, no table", Psf1(0, 16, raw), patterns},
      {"PSF 1, table", Psf1(2, 16, reversed, Psf1Table()), blank_zero},
      {"PSF 2, no table", Psf2(256, 8, 16, raw), patterns},
      {"PSF 2, table with sequences", Psf2(256, 8, 16, reversed, Psf2Table()), blank_zero},
      {"PSF 1 written by unpack", maker::PsfFromPatterns(patterns), patterns},
  };
  for (const Case& c : cases) {
    const maker::FontFile font = maker::ReadFontFile(c.file);
    EXPECT_EQ(font.refusal, "") << c.name;
    EXPECT_TRUE(font.unmapped.empty()) << c.name;
    EXPECT_EQ(font.patterns, c.expected) << c.name;
  }
}

TEST(FontFile, ACharacterTheTableLeavesOutKeepsTheGlyphAtItsPosition) {
  const Bytes patterns = Cp437Patterns();
  const maker::FontFile font =
      maker::ReadFontFile(Psf1(2, 16, ReversedGlyphs(patterns), Psf1Table(0x10)));
  // The braces make a list of one element, the character 0x10, not 16 zero bytes.
  EXPECT_EQ(font.unmapped, Bytes{0x10});
  // Position 16 holds the reversed font's glyph of character 239.
  EXPECT_EQ(font.patterns[0x10 * 16], 239);
  // The next character is still found through the table, at position 238; taken by position it
  // would show 17 ^ 255 = 238 instead of 0x11.
  EXPECT_EQ(font.patterns[0x11 * 16], 0x11);
  EXPECT_NE(maker::UnmappedNote(font.unmapped).find("1 character of code page 437 (U+25BA)"),
            std::string::npos)
      << maker::UnmappedNote(font.unmapped);
}

TEST(FontFile, OtherFontsAreRefusedWithWhatWasFoundAndWhatIsNeeded) {
  const std::string glyphs16(4096, '\0');
  struct Case {
    const char* name;
    std::string file;
    const char* says;
  };
  // The glyph data has the full length its header asks for, except in the case cut short with 1000
  // of 4096 bytes, so the refusal comes from the count or size and not from missing data. The gzip
  // bytes need their explicit length because the last one is zero.
  const Case cases[] = {
      {"512 glyphs", Psf1(1, 16, glyphs16 + glyphs16), "a PSF font of 512 glyphs of 8 x 16"},
      {"14 lines", Psf1(0, 14, std::string(256 * 14, '\0')), "a PSF font of 256 glyphs of 8 x 14"},
      {"9 wide", Psf2(256, 9, 16, std::string(256 * 32, '\0')), "256 glyphs of 9 x 16"},
      {"128 glyphs", Psf2(128, 8, 16, std::string(128 * 16, '\0')), "128 glyphs of 8 x 16"},
      {"PSF cut short", Psf1(0, 16, std::string(1000, '\0')), "cut short in its glyphs"},
      {"gzip", std::string("\x1F\x8B\x08\x00", 4), "compressed with gzip"},
      {"wrong size", std::string(4000, '\x7E'), "4000 bytes and no PSF font"},
  };
  for (const Case& c : cases) {
    // A refusal comes back in the result, with no patterns beside it; nothing is thrown at this
    // level.
    const maker::FontFile font = maker::ReadFontFile(c.file);
    EXPECT_TRUE(font.patterns.empty()) << c.name;
    EXPECT_NE(font.refusal.find(c.says), std::string::npos) << c.name << ": " << font.refusal;
  }
  EXPECT_NE(maker::ReadFontFile(Psf1(1, 16, glyphs16 + glyphs16))
                .refusal.find("needs 256 glyphs of 8 x 16"),
            std::string::npos);
}

TEST(FontFile, TheManifestNamesARefusedFontAndWarnsOfLeftOutCharacters) {
  test_support::TempDir dir;
  dir.Write("book.toml", "font = \"f.psf\"\n[[chapter]]\ntitle = \"a\"\nfile = \"a.txt\"\n");
  dir.Write("a.txt", "x\n");
  dir.Write("f.psf", Psf1(2, 16, ReversedGlyphs(Cp437Patterns()), Psf1Table(0x10)));
  maker::SourceNotes notes;
  // A character left out of the table is only a warning: the font is still taken, with all its
  // 4096 bytes.
  EXPECT_EQ(maker::ReadBookDirectory(dir.path(), &notes).font.size(), 4096u);
  ASSERT_EQ(notes.warnings.size(), 1u);
  EXPECT_NE(notes.warnings[0].find("book.toml:1"), std::string::npos) << notes.warnings[0];
  EXPECT_NE(notes.warnings[0].find("f.psf: its Unicode table"), std::string::npos)
      << notes.warnings[0];
  // The same name now holds a font of 14 lines, so the unchanged manifest must fail.
  dir.Write("f.psf", Psf1(0, 14, std::string(256 * 14, '\0')));
  try {
    maker::ReadBookDirectory(dir.path());
    // Reached only when nothing was thrown; without it the test would pass on a font wrongly
    // taken.
    ADD_FAILURE() << "a font of 8 x 14 was taken";
  } catch (const maker::MakerError& e) {
    EXPECT_NE(std::string(e.what()).find("f.psf is a PSF font of 256 glyphs of 8 x 14"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
