// Tests of the code page 437 table and its mapping to and from Unicode (its agreement with
// iconv is checked with the other code pages in code_page_test.cpp).
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(Cp437, ControlCodesShowTheirScreenGlyphs) {
  // The glyphs of the IBM PC character ROM for 0-31 and 127 (0 shows as a blank).
  constexpr char32_t kExpected[32] = {
      0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
      0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
      0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  for (int c = 0; c < 32; ++c) {
    EXPECT_EQ(platform::Cp437ToUnicode(static_cast<std::uint8_t>(c)), kExpected[c])
        << "character " << c;
  }
  EXPECT_EQ(platform::Cp437ToUnicode(127), U'\u2302');
}

TEST(Cp437, EveryGlyphMapsBackToItsCharacter) {
  for (int c = 1; c <= 255; ++c) {
    const char32_t glyph = platform::Cp437ToUnicode(static_cast<std::uint8_t>(c));
    EXPECT_EQ(platform::UnicodeToCp437(glyph), c) << "character " << c;
  }
  EXPECT_EQ(platform::UnicodeToCp437(U' '), 32);  // not 0, which also shows as a blank
  EXPECT_EQ(platform::UnicodeToCp437(U'\t'), 9);  // control code points stay themselves
  EXPECT_EQ(platform::UnicodeToCp437(U'\u20AC'), std::nullopt);  // no euro sign on the PC
  EXPECT_EQ(platform::UnicodeToCp437(U'\U0001F600'), std::nullopt);
}

TEST(Cp437, TextBecomesUtf8) {
  EXPECT_EQ(platform::Cp437ToUtf8("\xC9\xCD\xBB Caf\x82 \x01"), "╔═╗ Café ☺");
  EXPECT_EQ(platform::Cp437ToUtf8(std::string_view("a\0b", 3)), "a b");
}

}  // namespace
