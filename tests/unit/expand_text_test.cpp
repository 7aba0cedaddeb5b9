// Tests of the chapter text expansion from its compressed form.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "book/chapter_text.h"
#include "maker/text_encoder.h"
#include "support/nibble_reference_decoder.h"

namespace {

// Codes 0-12 are 'a' to 'm', 13 a blank, 14 the line end.
constexpr book::CodeTable kTable = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h',
                                    'i', 'j', 'k', 'l', 'm', ' ', 234};

// Packs codes two to a byte, high half first; an odd count gets a filler code 0.
std::vector<std::uint8_t> Pack(const std::vector<int>& codes) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < codes.size(); i += 2) {
    const int low = i + 1 < codes.size() ? codes[i + 1] : 0;
    // Codes 0, 14, 1 become the bytes 0x0E and 0x10. Codes have to lie between 0 and 15; a larger
    // low one would carry into the high half.
    bytes.push_back(static_cast<std::uint8_t>(codes[i] * 16 + low));
  }
  return bytes;
}

// Owns the memory its text writes to. Members are initialised in the order they are declared, so
// buffer has to stay before text, whose constructor takes the buffer's address.
struct Expanded {
  std::vector<std::byte> buffer;
  book::ChapterText text;
  explicit Expanded(int slots)
      : buffer(slots * book::ChapterText::kSlotBytes), text(buffer.data(), slots) {}
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int l = 1; l <= text.lineCount; ++l) lines.emplace_back(text.Line(l));
    return lines;
  }
};

std::vector<std::string> ExpandCodes(const std::vector<int>& codes,
                                     const book::CodeTable& table = kTable) {
  Expanded out(book::ChapterText::kChapterSlots);
  book::ExpandText(out.text, Pack(codes), table);
  return out.Lines();
}

struct Case {
  const char* name;
  std::vector<int> codes;
  std::vector<std::string> lines;
};

TEST(ExpandText, DecodesStreams) {
  // Code 15 is the escape: the next two codes are the high and low half of a byte. 14 and 10 make
  // 14 * 16 + 10 = 234, the line end, and 15, 15 make 255. A line counts only once its end is
  // reached, so what follows the last one is lost.
  const std::vector<Case> cases = {
      {"empty stream", {}, {}},
      {"table characters and a table line end", {0, 1, 13, 2, 14}, {"ab c"}},
      {"escaped 234 ends the line like the table's", {0, 15, 14, 10, 1, 14}, {"a", "b"}},
      {"two line ends store an empty line", {0, 14, 14, 1, 14}, {"a", "", "b"}},
      {"last line without a line end is lost", {0, 14, 1, 2}, {"a"}},
      {"filler code at the end is dropped with its line", {0, 14, 1}, {"a"}},
      {"pending half literal is dropped", {0, 14, 15, 4}, {"a"}},
      {"literal below 32 is stored unchanged", {15, 0, 7, 14}, {"\x07"}},
      {"15 inside a literal is data", {15, 15, 15, 14}, {"\xff"}},
      {"literal 0", {15, 0, 0, 14}, {std::string(1, '\0')}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandCodes(c.codes), c.lines) << c.name;
  }
}

TEST(ExpandText, TableEntryOf234AnywhereEndsTheLine) {
  book::CodeTable table = kTable;
  table[14] = 'n';
  table[0] = 234;
  // Code 14 is now the letter n and code 0 the line end, so the codes read b, n, end, end, c, end.
  EXPECT_EQ(ExpandCodes({1, 14, 0, 0, 2, 0}, table), (std::vector<std::string>{"bn", "", "c"}));
}

TEST(ExpandText, KeepsTheFirst81CharactersOfALongLine) {
  std::vector<int> codes(100, 3);  // 100 times 'd'
  codes.push_back(14);
  codes.push_back(4);
  codes.push_back(14);
  // The 19 surplus characters are read and dropped, not carried over: the line end after them
  // closes the same line, and e starts a new one.
  EXPECT_EQ(ExpandCodes(codes), (std::vector<std::string>{std::string(81, 'd'), "e"}));
}

TEST(ExpandText, StopsAtTheLastSlotAndWritesNothingPastIt) {
  constexpr int kSlots = book::ChapterText::kDefinitionSlots;
  std::vector<int> codes;
  for (int l = 0; l < kSlots + 6; ++l) {
    // The remainder keeps the first code among the letters 0 to 12, and the changing first letter
    // tells which line ended up in a slot.
    codes.insert(codes.end(), {l % 13, 1, 14});
  }
  // The slots are followed by guard bytes that must stay untouched.
  std::vector<std::byte> buffer(kSlots * book::ChapterText::kSlotBytes + 82, std::byte{0x5a});
  // The whole buffer was filled with the guard value, so the slots are cleared to start as zero,
  // as in the other tests.
  std::memset(buffer.data(), 0, kSlots * book::ChapterText::kSlotBytes);
  book::ChapterText text(buffer.data(), kSlots);
  book::ExpandText(text, Pack(codes), kTable);
  EXPECT_EQ(text.lineCount, kSlots);
  EXPECT_EQ(text.Line(kSlots), std::string(1, static_cast<char>('a' + (kSlots - 1) % 13)) + "b");
  for (std::size_t i = kSlots * book::ChapterText::kSlotBytes; i < buffer.size(); ++i) {
    ASSERT_EQ(buffer[i], std::byte{0x5a}) << "byte " << i << " past the slots was written";
  }
}

TEST(ExpandText, LineOutsideTheStoredLinesIsEmpty) {
  Expanded out(book::ChapterText::kDefinitionSlots);
  book::ExpandText(out.text, Pack({0, 14, 1, 14}), kTable);
  // Two lines are stored, so 0, -1 and 3 lie outside; a ChapterText without any memory answers the
  // same way.
  EXPECT_EQ(out.text.Line(0), "");
  EXPECT_EQ(out.text.Line(-1), "");
  EXPECT_EQ(out.text.Line(2), "b");
  EXPECT_EQ(out.text.Line(3), "");
  EXPECT_EQ(book::ChapterText().Line(1), "");
}

TEST(ExpandText, RestoresWhatTheMakerEncoded) {
  std::vector<std::string> lines = {"The quick brown fox", "", "\x01\x7f\xff literal codes",
                                    std::string(81, 'x'), "end"};
  const maker::EncodedText encoded = maker::EncodeText(lines);
  Expanded out(book::ChapterText::kChapterSlots);
  book::ExpandText(out.text, encoded.bytes, encoded.codeTable);
  EXPECT_EQ(out.Lines(), lines);
}

// The whole line array, unused slot bytes included, as each decoder leaves it.
std::vector<std::byte> Slots(void (*expand)(book::ChapterText&, std::span<const std::uint8_t>,
                                            const book::CodeTable&),
                             const std::vector<std::uint8_t>& stream, const book::CodeTable& table,
                             int slot_count) {
  // Starts as zero bytes for both decoders, so a difference in bytes that no line covers means one
  // of them wrote there.
  std::vector<std::byte> buffer(slot_count * book::ChapterText::kSlotBytes);
  book::ChapterText text(buffer.data(), slot_count);
  expand(text, stream, table);
  // The line count is appended in two bytes, low one first, so one comparison covers both slots
  // and count.
  buffer.push_back(static_cast<std::byte>(text.lineCount & 0xff));
  buffer.push_back(static_cast<std::byte>(text.lineCount >> 8));
  return buffer;
}

void ExpectSameAsReference(const std::vector<std::uint8_t>& stream, const book::CodeTable& table,
                           const std::string& name) {
  // The same stream can run out of slots at different places with the two sizes, and both decoders
  // have to stop alike.
  for (const int slots : {book::ChapterText::kChapterSlots, book::ChapterText::kDefinitionSlots}) {
    EXPECT_EQ(Slots(book::ExpandText, stream, table, slots),
              Slots(test_support::ExpandTextNibbleByNibble, stream, table, slots))
        << name << ", " << slots << " slots";
  }
}

// Streams whose escapes fall on every half, run into each other, end a piece of the decoder's
// input, or end the stream; lines longer than a slot and across piece ends.
TEST(ExpandText, TableDecoderMatchesTheNibbleByNibbleOneByteForByte) {
  // The fixed seed, with remainders instead of a library distribution, gives the same streams on
  // every run, so a failure can be repeated.
  std::mt19937 random(22);
  auto bytes = [&](std::size_t count, unsigned escape_percent) {
    std::vector<std::uint8_t> stream(count);
    for (std::uint8_t& byte : stream) {
      // random() % 15 gives 0 to 14, so the escape code 15 comes only from the chosen percentage.
      const unsigned high = random() % 100 < escape_percent ? 15 : random() % 15;
      const unsigned low = random() % 100 < escape_percent ? 15 : random() % 15;
      byte = static_cast<std::uint8_t>(high << 4 | low);
    }
    return stream;
  };
  struct StreamCase {
    std::string name;
    std::vector<std::uint8_t> stream;
  };
  std::vector<StreamCase> cases = {
      {"escape in the high half", Pack({0, 15, 6, 1, 14})},
      {"escape in the low half", Pack({15, 6, 1, 0, 14})},
      {"escape ends the stream", {0x0e, 0x0f}},
      {"escape and one half end the stream", {0x0e, 0xf4}},
      {"every byte 15 15", std::vector<std::uint8_t>(9000, 0xff)},
      {"literal line ends and escapes in a row", {0xfe, 0xaf, 0xea, 0xff, 0xfe, 0xa0}},
      {"all bytes", {}},
      {"few escapes over several pieces", bytes(50000, 3)},
      {"many escapes over several pieces", bytes(50000, 30)},
      {"nothing but escapes and halves", bytes(20000, 90)},
  };
  // Index 6 is the case named "all bytes"; a case added before it would move the index and send
  // the bytes to another stream.
  for (int byte = 0; byte < 256; ++byte) cases[6].stream.push_back(static_cast<std::uint8_t>(byte));
  // A line of 9,000 characters crosses every piece boundary, then short lines follow.
  std::vector<int> long_line(9000, 3);
  // After the long line come an escaped line end, which makes an empty line, and then a line with
  // b: they show whether the decoder finds its place again after 8,919 dropped characters.
  long_line.insert(long_line.end(), {14, 15, 14, 10, 1, 14});
  cases.push_back({"line across pieces", Pack(long_line)});
  book::CodeTable line_ends = kTable;
  // With this table the 9,000 codes of the long line are 9,000 line ends instead, so the same
  // stream becomes a run of empty lines.
  line_ends[3] = 234;
  for (const StreamCase& c : cases) {
    ExpectSameAsReference(c.stream, kTable, c.name);
    ExpectSameAsReference(c.stream, line_ends, c.name + " (more line-end codes)");
  }
}

}  // namespace
