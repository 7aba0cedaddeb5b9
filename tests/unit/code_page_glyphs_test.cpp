// Screen fonts read through their Unicode tables (PSF 1 and 2), what is wrong with damaged ones,
// and the code page 437 glyphs gathered from several of them in order, with the stand-ins for 16
// and 17 and the characters no font has named.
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

// The reader under both: the problem found, with the header as it stands so a caller can name a
// font by its shape, and a table that is optional (the maker's fonts) either absent or taken as
// far as it goes.
TEST(PsfFont, ReadPsfGivesTheProblemAndTheHeaderItRead) {
  std::vector<std::uint8_t> no_table = Psf1({});
  no_table[2] = 0;
  std::vector<std::uint8_t> short_table = Psf1({{0x41}, {0x42}});
  short_table.resize(4 + 256 * 16 + 5);  // glyph 0's entry, then a byte of glyph 1's
  std::vector<std::uint8_t> small_header = Psf2({"A", "B"});
  small_header[8] = 16;  // the glyphs would start inside the header
  std::vector<std::uint8_t> tall_cut = Psf1({}, 18);
  tall_cut.resize(300);
  const struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    PsfTable table;
    PsfProblem problem;
    const char* header;  // version, glyphs, width x height
    const char* mapped;  // glyph_of of 'A' and 'B', and whether there was a table
  } kCases[] = {
      {"not a font", {'h', 'i'}, PsfTable::Optional, PsfProblem::NotPsf, "0 0 0x0", "- - none"},
      {"PSF 1 magic only", {0x36, 0x04, 0x02}, PsfTable::Required, PsfProblem::HeaderCutShort,
       "0 0 0x0", "- - none"},
      {"PSF 2 header cut", {0x72, 0xb5, 0x4a, 0x86, 0}, PsfTable::Required,
       PsfProblem::HeaderCutShort, "0 0 0x0", "- - none"},
      {"PSF 2 header smaller than a header", small_header, PsfTable::Required,
       PsfProblem::BadHeader, "2 2 8x16", "- - none"},
      {"glyphs cut short: the shape is still known", tall_cut, PsfTable::Optional,
       PsfProblem::GlyphsCutShort, "1 256 8x18", "- - none"},
      {"no table, one required", no_table, PsfTable::Required, PsfProblem::NoTable,
       "1 256 8x16", "- - none"},
      {"no table, none required", no_table, PsfTable::Optional, PsfProblem::None, "1 256 8x16",
       "- - none"},
      {"table cut short, one required", short_table, PsfTable::Required,
       PsfProblem::TableCutShort, "1 256 8x16", "0 - table"},
      {"table cut short, taken as far as it goes", short_table, PsfTable::Optional,
       PsfProblem::None, "1 256 8x16", "0 - table"},
      {"a broken character costs only itself", Psf2({"\xCE" "A", "\xE2\x96" "B"}),
       PsfTable::Required, PsfProblem::None, "2 2 8x16", "0 1 table"},
  };
  const auto glyph = [](const PsfFont& font, char32_t c) {
    const auto found = font.glyph_of.find(c);
    return found == font.glyph_of.end() ? std::string("-") : std::to_string(found->second);
  };
  for (const Case& c : kCases) {
    const PsfRead read = ReadPsf(c.bytes, c.table);
    EXPECT_EQ(read.problem, c.problem) << c.name;
    const PsfHeader& h = read.header;
    EXPECT_EQ(std::to_string(h.version) + " " + std::to_string(h.glyph_count) + " " +
                  std::to_string(h.width) + "x" + std::to_string(h.height),
              c.header)
        << c.name;
    EXPECT_EQ(glyph(read.font, 'A') + " " + glyph(read.font, 'B') + " " +
                  (read.font.has_table ? "table" : "none"),
              c.mapped)
        << c.name;
  }
}

// Which glyphs draw a character, beyond the first: the maker keeps a font's own order with it.
TEST(PsfFont, EveryGlyphACharacterIsNamedForDrawsIt) {
  const PsfFont font = ParsePsf(Psf1({{0x41}, {0x391, 0x41}, {0xFFFE, 0x42}}));
  EXPECT_TRUE(font.Draws(0, 0x41));
  EXPECT_TRUE(font.Draws(1, 0x41));
  EXPECT_TRUE(font.Draws(1, 0x391));
  EXPECT_FALSE(font.Draws(2, 0x42));  // only inside a sequence
  EXPECT_FALSE(font.Draws(3, 0x41));
  EXPECT_FALSE(font.Draws(256, 0x41));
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
