// The code page tables against glibc's iconv, their way back from Unicode, the case folding of
// find against glibc's towupper, and the names the setting takes.
#include "platform/code_page.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cstdint>
#include <cwctype>
#include <string>

namespace {

// Lies above 0x10FFFF, the last Unicode code point, so it can't be mistaken for a real character.
constexpr char32_t kUnmapped = 0xFFFFFFFF;

// The code point glibc's own codec of the code page gives for one byte.
char32_t IconvCharacter(int code_page, std::uint8_t byte) {
  const std::string name = "CP" + std::to_string(code_page);
  // The byte order is spelled out because glibc puts a byte order mark in front of plain UTF-32,
  // and that would fill the four bytes of out.
  iconv_t cd = iconv_open("UTF-32LE", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return kUnmapped;
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4] = {};
  // iconv moves the pointers and lowers the counts it is given, so it gets copies and the arrays
  // stay reachable.
  char* in_ptr = in;
  char* out_ptr = reinterpret_cast<char*>(out);
  std::size_t in_left = 1;
  std::size_t out_left = sizeof out;
  const std::size_t done = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  // Closed before the result is looked at, so the descriptor is released on both ways out.
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) return kUnmapped;
  // Joins the bytes lowest first: 36 04 00 00 in hex becomes 0x0436. The last byte is widened
  // before the shift because a signed int could not hold every value shifted by 24.
  return out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
}

TEST(CodePage, EveryTableAgreesWithIconv) {
  for (const platform::CodePage* page : platform::KnownCodePages()) {
    // Probes with a letter every one of these pages has, so a missing codec stops the test with
    // its own message instead of failing for each character.
    ASSERT_NE(IconvCharacter(page->number(), 'A'), kUnmapped)
        << "glibc has no codec for code page " << page->number() << " here";
    // Below 32 iconv gives the control codes themselves while the tables hold screen glyphs, so
    // those are compared with 437 in the next test.
    for (int c = 32; c <= 255; ++c) {
      if (c == 127) continue;  // the house glyph, as in code page 437
      EXPECT_EQ(page->ToUnicode(static_cast<std::uint8_t>(c)),
                IconvCharacter(page->number(), static_cast<std::uint8_t>(c)))
          << "code page " << page->number() << " character " << c;
    }
  }
}

TEST(CodePage, ControlGlyphsAreThoseOf437AndEveryCharacterMapsBack) {
  const platform::CodePage& cp437 = platform::CodePage437();
  for (const platform::CodePage* page : platform::KnownCodePages()) {
    for (int c = 0; c < 32; ++c) {
      EXPECT_EQ(page->ToUnicode(static_cast<std::uint8_t>(c)),
                cp437.ToUnicode(static_cast<std::uint8_t>(c)));
    }
    // The way back is checked from 32 up only, since a control glyph may share its code point with
    // a later character, which then wins.
    for (int c = 32; c <= 255; ++c) {
      EXPECT_EQ(page->FromUnicode(page->ToUnicode(static_cast<std::uint8_t>(c))), c)
          << "code page " << page->number() << " character " << c;
    }
    EXPECT_EQ(page->FromUnicode(U' '), 32);
    EXPECT_EQ(page->FromUnicode(U'\t'), 9);
    EXPECT_EQ(page->FromUnicode(U'\U0001F600'), std::nullopt);
  }
  const platform::CodePage& cp866 = *platform::FindCodePage(866);
  EXPECT_EQ(cp866.FromUnicode(U'ж'), 0xA6);
  // A glyph of a control code that is also a character of the code page is that character.
  EXPECT_EQ(platform::CodePage437().FromUnicode(U'§'), 21);
  // In 850 the section sign is both the glyph of 21 and the character 0xF5, and the latter is
  // chosen.
  EXPECT_EQ(platform::FindCodePage(850)->FromUnicode(U'§'), 0xF5);
  EXPECT_EQ(cp866.FromUnicode(U'é'), std::nullopt);  // 437's 130 is not in 866
  EXPECT_EQ(cp866.ToUtf8("\x8F\xE0\xA8\xA2\xA5\xE2 \xC9\xCD\xBB"), "Привет ╔═╗");
}

TEST(CodePage, FindFoldsTheLettersOfTheCodePageAsGlibcDoes) {
  // towupper follows LC_CTYPE, and in the plain "C" locale it would leave Cyrillic and Greek
  // letters as they are.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr) << "no C.UTF-8 locale here";
  for (const platform::CodePage* page : platform::KnownCodePages()) {
    if (page->number() == 437) continue;
    for (int c = 0; c <= 255; ++c) {
      const auto character = static_cast<std::uint8_t>(c);
      const char32_t capital =
          static_cast<char32_t>(std::towupper(static_cast<wint_t>(page->ToUnicode(character))));
      // A letter whose capital is not in the page stays itself, like ÿ in 850. Going through
      // Unicode also means that a control glyph is expected as its regular character: 21 in 850
      // becomes 0xF5.
      const std::uint8_t expected = page->FromUnicode(capital).value_or(character);
      EXPECT_EQ(page->FoldCase(character), expected)
          << "code page " << page->number() << " character " << c;
    }
  }
  // The locale belongs to the whole process, so it is put back for the tests that run afterwards.
  std::setlocale(LC_CTYPE, "C");
  // The letters that matter most, by name: Cyrillic and Greek small letters, final sigma.
  const platform::CodePage& cp866 = *platform::FindCodePage(866);
  EXPECT_EQ(cp866.FoldCase(*cp866.FromUnicode(U'я')), *cp866.FromUnicode(U'Я'));
  EXPECT_EQ(cp866.FoldCase(*cp866.FromUnicode(U'ё')), *cp866.FromUnicode(U'Ё'));
  const platform::CodePage& cp737 = *platform::FindCodePage(737);
  EXPECT_EQ(cp737.FoldCase(*cp737.FromUnicode(U'ς')), *cp737.FromUnicode(U'Σ'));
  EXPECT_EQ(cp737.FoldCase(*cp737.FromUnicode(U'ά')), *cp737.FromUnicode(U'Ά'));
  const platform::CodePage& cp852 = *platform::FindCodePage(852);
  EXPECT_EQ(cp852.FoldCase(*cp852.FromUnicode(U'ř')), *cp852.FromUnicode(U'Ř'));
}

TEST(CodePage, Cp437FoldsOnlyAToZ) {
  const platform::CodePage& cp437 = platform::CodePage437();
  for (int c = 0; c <= 255; ++c) {
    // Accented letters stay apart even where 437 has both forms: é, 130, does not become É, 144.
    const int expected = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    EXPECT_EQ(cp437.FoldCase(static_cast<std::uint8_t>(c)), expected) << "character " << c;
  }
}

TEST(CodePage, NamesTheSettingTakes) {
  struct Case {
    const char* text;
    int number;  // 0: refused
  };
  // 857, 869 and 864 are plain numbers but not among the known pages. A sign, a space or a prefix
  // is refused, while a leading zero does not change the number and passes. The last case is too
  // large for a 32-bit int.
  for (const Case& c : {Case{"437", 437}, Case{"866", 866}, Case{"737", 737}, Case{"852", 852},
                        Case{"857", 0}, Case{"869", 0}, Case{"864", 0}, Case{"", 0},
                        Case{"-866", 0}, Case{"866 ", 0}, Case{"cp866", 0}, Case{"0866", 866},
                        Case{"99999999999", 0}}) {
    const platform::CodePage* page = platform::ParseCodePage(c.text);
    EXPECT_EQ(page ? page->number() : 0, c.number) << '"' << c.text << '"';
  }
  // Compared as exact text, so adding a page or changing the order means changing this line too.
  EXPECT_EQ(platform::KnownCodePageList(),
            "437, 737, 775, 850, 852, 855, 860, 861, 862, 863, 865, 866");
}

}  // namespace
