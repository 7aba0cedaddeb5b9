// The nibble encoder against the reader's own expansion: what goes in comes back line for line.
#include "maker/text_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "book/chapter_text.h"
#include "maker/maker_error.h"

namespace {

std::vector<std::string> Expand(const maker::EncodedText& encoded) {
  std::vector<std::byte> slots(book::ChapterText::kChapterBufferBytes);
  book::ChapterText text(slots.data(), book::ChapterText::kChapterSlots);
  book::ExpandText(text, encoded.bytes, encoded.codeTable);
  std::vector<std::string> lines;
  for (int i = 1; i <= text.lineCount; ++i) lines.emplace_back(text.Line(i));
  return lines;
}

std::string AllCharactersButLineEnd() {
  std::string all;
  for (int c = 0; c < 256; ++c) {
    if (c != maker::kLineEnd) all.push_back(static_cast<char>(c));
  }
  return all;
}

struct RoundTripCase {
  const char* name;
  std::vector<std::string> lines;
};

class EncoderRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(EncoderRoundTrip, ExpandsToTheSameLines) {
  const maker::EncodedText encoded = maker::EncodeText(GetParam().lines);
  EXPECT_EQ(Expand(encoded), GetParam().lines);
}

const std::string kEvery = AllCharactersButLineEnd();

INSTANTIATE_TEST_SUITE_P(
    Texts, EncoderRoundTrip,
    testing::Values(
        RoundTripCase{"NoLines", {}}, RoundTripCase{"OneEmptyLine", {""}},
        RoundTripCase{"EmptyLinesBetween", {"a", "", "", "b", ""}},
        RoundTripCase{"FrequentAndRare",
                      {"the quick brown fox jumps over the lazy dog", "\x01\x7F\xFF\xE9 z",
                       "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee q"}},
        // 15 is the escape code: a literal 15 (and codes 15 inside escapes) must survive.
        RoundTripCase{"EscapeCodeAsData", {"\x0F\x0F\xF0\xFF", "\x0F"}},
        RoundTripCase{"FullLines", {std::string(81, 'x'), std::string(81, '\xDB'), "y"}},
        RoundTripCase{"EveryCharacter",
                      {kEvery.substr(0, 81), kEvery.substr(81, 81), kEvery.substr(162, 81),
                       kEvery.substr(243)}},
        // An odd number of half bytes: the filler must not add a line or a character.
        RoundTripCase{"OddHalfBytes", {"ab"}}, RoundTripCase{"OneCharacterLines", {"a", "b", "c"}}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

TEST(EncodeText, TableHoldsTheFifteenMostFrequentCharacters) {
  // 'a' x16 ... 'p' x1; with the line end (one) 17 characters compete for 15 places.
  std::string line;
  for (int i = 0; i < 16; ++i) line += std::string(16 - i, static_cast<char>('a' + i));
  const maker::EncodedText encoded = maker::EncodeText({line.substr(0, 81), line.substr(81)});
  std::vector<std::uint8_t> table(encoded.codeTable.begin(), encoded.codeTable.end());
  std::sort(table.begin(), table.end());
  EXPECT_EQ(table, (std::vector<std::uint8_t>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k',
                                              'l', 'm', 'n', 'o'}));
  // 'o' and the line end tie at 2; the lower character takes the place. Every tabled
  // character costs one half byte, 'p' and the two line ends three each.
  const std::size_t half_bytes = (136 - 1) + 3 /* p */ + 2 * 3 /* two escaped line ends */;
  EXPECT_EQ(encoded.bytes.size(), (half_bytes + 1) / 2);
  EXPECT_EQ(Expand(encoded), (std::vector<std::string>{line.substr(0, 81), line.substr(81)}));
}

TEST(EncodeText, FillerOfAnOddStreamIsNotTheLineEnd) {
  // 'a', 'b', line end: three half bytes, so the last one is filler.
  const maker::EncodedText encoded = maker::EncodeText({"ab"});
  ASSERT_EQ(encoded.bytes.size(), 2u);
  const std::uint8_t filler = encoded.bytes[1] & 0x0F;
  ASSERT_LT(filler, 15);
  EXPECT_NE(encoded.codeTable[filler], maker::kLineEnd);
}

TEST(EncodeText, RefusesTheLineEndInsideALine) {
  EXPECT_THROW(maker::EncodeText({"fine", "bad \xEA here"}), maker::MakerError);
}

}  // namespace
