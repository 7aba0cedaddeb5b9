// Tests of the code page 437 table and its mapping to and from Unicode.
#include "platform/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <cstring>

namespace {

// The code point glibc's own CP437 codec gives for one byte.
char32_t IconvGlyph(std::uint8_t byte) {
  iconv_t cd = iconv_open("UTF-32LE", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0xFFFFFFFF;
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4] = {};
  char* in_ptr = in;
  char* out_ptr = reinterpret_cast<char*>(out);
  std::size_t in_left = 1;
  std::size_t out_left = sizeof out;
  const std::size_t done = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) return 0xFFFFFFFF;
  return out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
}

TEST(Cp437, PrintableCharactersAgreeWithIconv) {
  ASSERT_NE(IconvGlyph('A'), 0xFFFFFFFFu) << "glibc has no CP437 codec here";
  for (int c = 32; c <= 255; ++c) {
    if (c == 127) continue;
    EXPECT_EQ(platform::Cp437ToUnicode(static_cast<std::uint8_t>(c)),
              IconvGlyph(static_cast<std::uint8_t>(c)))
        << "character " << c;
  }
}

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
