// The stored records read field by field from hand-placed bytes, so a slipped offset or a 16-
// and 32-bit field read with a sign shows here even where the maker would make the same slip.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "book/book_state.h"

namespace {

template <std::size_t N>
void PutCounted(std::array<std::uint8_t, N>& bytes, std::size_t at, std::uint8_t length,
                const std::string& text) {
  bytes[at] = length;
  for (std::size_t i = 0; i < text.size(); ++i)
    bytes[at + 1 + i] = static_cast<std::uint8_t>(text[i]);
}

TEST(BookRecords, LeadInReadsUnsignedLittleEndianOffsets) {
  const std::array<std::uint8_t, book::kLeadInBytes> bytes = {250,  0x01, 0x02, 0x83, 0xf4,
                                                              0xa5, 0xb6, 0x07, 0x98};
  const book::BookLeadIn lead_in = book::ParseLeadIn(bytes);
  EXPECT_EQ(lead_in.chapterCount, 250);
  EXPECT_EQ(lead_in.dictionaryOffset, 0xf4830201u);
  EXPECT_EQ(lead_in.fontOffset, 0x9807b6a5u);
}

TEST(BookRecords, HeaderFieldsSitAtTheirOffsets) {
  std::array<std::uint8_t, book::kHeaderBytes> bytes{};
  // Bytes 213 to 237 each hold their own offset less 200, so every field reads a value of its own.
  for (std::size_t at = 213; at <= 237; ++at) bytes[at] = static_cast<std::uint8_t>(at - 200);
  PutCounted(bytes, 0, 5, "First");
  PutCounted(bytes, 71, 6, "Second");
  PutCounted(bytes, 142, 70, std::string(70, 'T'));
  PutCounted(bytes, 238, 12, "RIVUDA A.PIC");
  // A length byte above the capacity is cut to the capacity, never read into the next field.
  PutCounted(bytes, 309, 200, std::string(70, 'X'));

  const book::BookHeader h = book::ParseHeader(bytes);
  EXPECT_EQ(h.titleLines[0], "First");
  EXPECT_EQ(h.titleLines[1], "Second");
  EXPECT_EQ(h.titleLines[2], std::string(70, 'T'));
  const std::pair<const char*, std::uint8_t> fields[] = {
      {"titleAlign", h.titleAlign},
      {"titleBoxStyle", h.titleBoxStyle},
      {"titleBoxPosition", h.titleBoxPosition},
      {"titleBoxFg", h.titleBoxFg},
      {"titleBoxBg", h.titleBoxBg},
      {"shadowFg", h.shadowFg},
      {"titleFg", h.titleFg},
      {"titleBg", h.titleBg},
      {"backdropFg", h.backdropFg},
      {"screenBg", h.screenBg},
      {"backdropChar", h.backdropChar},
      {"promptFg", h.promptFg},
      {"promptBg", h.promptBg},
      {"helpFg", h.helpFg},
      {"helpBg", h.helpBg},
      {"menuLeft", h.menuLeft},
      {"menuTop", h.menuTop},
      {"menuBoxStyle", h.menuBoxStyle},
      {"menuBoxFg", h.menuBoxFg},
      {"menuBoxBg", h.menuBoxBg},
      {"menuItemFg", h.menuItemFg},
      {"menuItemBg", h.menuItemBg},
      {"menuSelectFg", h.menuSelectFg},
      {"menuSelectBg", h.menuSelectBg},
      {"menuLetterFg", h.menuLetterFg},
  };
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    EXPECT_EQ(fields[i].second, 213 + i - 200) << fields[i].first << " not read from " << 213 + i;
  }
  EXPECT_EQ(h.startCommand, "RIVUDA A.PIC");
  EXPECT_EQ(h.exitCommand, std::string(70, 'X'));
}

TEST(BookRecords, EntryFieldsSitAtTheirOffsets) {
  std::array<std::uint8_t, book::kEntryBytes> bytes{};
  PutCounted(bytes, 0, 60, std::string(50, 'C'));  // cut to 50: the code table stays apart
  for (std::size_t k = 0; k < 15; ++k) bytes[51 + k] = static_cast<std::uint8_t>(0xe0 + k);
  bytes[66] = 0x10;
  bytes[67] = 0x32;
  bytes[68] = 0x54;
  bytes[69] = 0x86;
  bytes[70] = 0x50;  // 50,000 = 0xc350: above the signed 16-bit range
  bytes[71] = 0xc3;
  bytes[72] = 2;  // any non-zero value allows printing
  bytes[73] = 0;
  for (std::size_t at = 74; at <= 80; ++at) bytes[at] = static_cast<std::uint8_t>(at - 70);

  const book::ChapterEntry e = book::ParseEntry(bytes);
  EXPECT_EQ(e.title, std::string(50, 'C'));
  for (std::size_t k = 0; k < 15; ++k) EXPECT_EQ(e.codeTable[k], 0xe0 + k) << "code " << k;
  EXPECT_EQ(e.dataOffset, 0x86543210u);
  EXPECT_EQ(e.dataLength, 50000);
  EXPECT_TRUE(e.printEnabled);
  EXPECT_FALSE(e.bookmarkEnabled);
  EXPECT_EQ(e.textFg, 4);
  EXPECT_EQ(e.textBg, 5);
  EXPECT_EQ(e.emphasisFg, 6);
  EXPECT_EQ(e.hyperFg, 7);
  EXPECT_EQ(e.hyperBg, 8);
  EXPECT_EQ(e.statusFg, 9);
  EXPECT_EQ(e.statusBg, 10);

  bytes[72] = 0;
  bytes[73] = 0xff;
  const book::ChapterEntry switched = book::ParseEntry(bytes);
  EXPECT_FALSE(switched.printEnabled);
  EXPECT_TRUE(switched.bookmarkEnabled);
}

}  // namespace
