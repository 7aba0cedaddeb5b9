// Screen fonts read through their Unicode tables (PSF 1 and 2), and the code page 437 glyphs
// gathered from several of them in order, with the stand-ins for 16 and 17 and the characters
// no font has named.
#include "platform/code_page_glyphs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/psf_font.h"

namespace platform {
namespace {

// A PSF 1 font of 256 glyphs, 16 lines each; glyph g is filled with byte g, and entries[g] are
// the code points of its Unicode entry (0xFFFE starts a sequence).
std::vector<std::uint8_t> Psf1(const std::vector<std::vector<std::uint16_t>>& entries,
                               int height = 16) {
  std::vector<std::uint8_t> font = {0x36, 0x04, 0x02, static_cast<std::uint8_t>(height)};
  for (int g = 0; g < 256; ++g) font.insert(font.end(), height, static_cast<std::uint8_t>(g));
  for (int g = 0; g < 256; ++g) {
    if (g < static_cast<int>(entries.size())) {
      for (const std::uint16_t v : entries[g])
        font.insert(font.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
    }
    font.insert(font.end(), {0xFF, 0xFF});
  }
  return font;
}

// A PSF 2 font of 2 glyphs, 8 x 16, with UTF-8 entries.
std::vector<std::uint8_t> Psf2(const std::vector<std::string>& entries) {
  std::vector<std::uint8_t> font = {0x72, 0xb5, 0x4a, 0x86};
  for (const std::uint32_t v : {0u, 32u, 1u, 2u, 16u, 16u, 8u}) {
    for (int i = 0; i < 4; ++i) font.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  font.insert(font.end(), 16, 0x11);
  font.insert(font.end(), 16, 0x22);
  for (const std::string& entry : entries) {
    font.insert(font.end(), entry.begin(), entry.end());
    font.push_back(0xFF);
  }
  return font;
}

TEST(PsfFont, BothVersionsMapSingleCodePointsAndLeaveSequencesOut) {
  const PsfFont one = ParsePsf(Psf1({{}, {0x41, 0x391}, {0x41, 0xFFFE, 0x42, 0x301}}));
  EXPECT_EQ(one.width, 8);
  EXPECT_EQ(one.height, 16);
  EXPECT_EQ(one.glyph_of.at(0x41), 1u);  // the first glyph named keeps it
  EXPECT_EQ(one.glyph_of.at(0x391), 1u);
  EXPECT_FALSE(one.glyph_of.contains(0x42));  // only inside a sequence
  EXPECT_EQ(one.Glyph(2)[15], 2);

  const PsfFont two = ParsePsf(Psf2({"A\xCE\x91",
                                     "\xE2\x96\xB6\xFE"
                                     "B\xCC\x81"}));
  EXPECT_EQ(two.glyph_of.at(U'A'), 0u);
  EXPECT_EQ(two.glyph_of.at(0x391), 0u);
  EXPECT_EQ(two.glyph_of.at(0x25B6), 1u);
  EXPECT_FALSE(two.glyph_of.contains(U'B'));
  EXPECT_EQ(two.Glyph(1)[0], 0x22);
}

TEST(PsfFont, DamagedFontsAreRefusedWithTheReason) {
  std::vector<std::uint8_t> no_table = Psf1({});
  no_table[2] = 0;
  std::vector<std::uint8_t> short_table = Psf1({});
  short_table.resize(short_table.size() - 3);
  std::vector<std::uint8_t> short_glyphs = Psf1({});
  short_glyphs.resize(100);
  const std::vector<std::pair<std::vector<std::uint8_t>, std::string>> cases = {
      {{'h', 'e', 'l', 'l', 'o'}, "not a PSF font"},
      {no_table, "no Unicode table"},
      {short_table, "Unicode table is cut short"},
      {short_glyphs, "glyphs are cut short"},
  };
  for (const auto& [bytes, reason] : cases) {
    try {
      ParsePsf(bytes);
      ADD_FAILURE() << "accepted a font that should fail with: " << reason;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
    }
  }
}

TEST(CodePageGlyphs, EachCharacterComesFromTheFirstFontThatHasItAndTheRestAreNamed) {
  // The first font has 'A' (65) and U+25B6 for character 16; the second has 'A' and 'B'; a
  // taller font before them is passed over although it has everything.
  NamedFont tall{"tall", ParsePsf(Psf1({{0x41}, {0x42}, {0x25BA}}, 14))};
  NamedFont first{"first", ParsePsf(Psf1({{}, {0x41}, {0x25B6}}))};
  NamedFont second{"second", ParsePsf(Psf1({{0x42}, {0x41}}))};
  const CodePageGlyphs glyphs = GatherCodePageGlyphs({tall, first, second}, platform::CodePage437());
  EXPECT_EQ(glyphs.source['A'], 1);
  EXPECT_EQ(glyphs.patterns['A' * 16], 1);  // glyph 1 of "first"
  EXPECT_EQ(glyphs.source['B'], 2);
  EXPECT_EQ(glyphs.patterns['B' * 16 + 15], 0);  // glyph 0 of "second"
  EXPECT_EQ(glyphs.source[16], 1);
  EXPECT_EQ(glyphs.patterns[16 * 16], 2);
  EXPECT_EQ(glyphs.source[17], -1);
  EXPECT_EQ(glyphs.missing.size(), 253u);
  EXPECT_EQ(glyphs.missing[0], "0 (U+0020)");
  EXPECT_NE(std::find(glyphs.missing.begin(), glyphs.missing.end(), "17 (U+25C4)"),
            glyphs.missing.end());
}

}  // namespace
}  // namespace platform
