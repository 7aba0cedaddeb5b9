// Faults the fuzz targets (fuzz/) found, each as the smallest input that shows it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "book/book_data_offset.h"
#include "platform/psf_font.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutLe(Bytes& b, std::size_t at, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) b.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// A little-endian ELF64 file of 300 bytes with one header table of one entry at byte 64, whose
// entry size is too short for the fields read from it; the bytes after the table hold a
// segment (or section) ending at byte 200.
struct ShortEntryCase {
  std::string name;
  bool program_table = true;
  std::uint16_t entry_bytes = 0;
};

Bytes ShortEntryElf(const ShortEntryCase& c) {
  Bytes b(300, 0);
  const Bytes ident = {0x7f, 'E', 'L', 'F', 2, 1, 1};
  std::copy(ident.begin(), ident.end(), b.begin());
  PutLe(b, 52, 64, 2);  // header size
  if (c.program_table) {
    PutLe(b, 32, 64, 8);             // program table at 64
    PutLe(b, 54, c.entry_bytes, 2);  // entry size
    PutLe(b, 56, 1, 2);              // one entry
    PutLe(b, 64 + 8, 0, 8);          // its file offset
    PutLe(b, 64 + 32, 200, 8);       // its file size
  } else {
    PutLe(b, 40, 64, 8);  // section table at 64
    PutLe(b, 58, c.entry_bytes, 2);
    PutLe(b, 60, 1, 2);
    PutLe(b, 64 + 4, 1, 4);  // PROGBITS
    PutLe(b, 64 + 24, 0, 8);
    PutLe(b, 64 + 32, 200, 8);
  }
  return b;
}

class ShortHeaderTableEntries : public testing::TestWithParam<ShortEntryCase> {};

// The reader hands over only the header and its tables (the rest zero), mkbook the whole file:
// both must find the same image end, so reader and mkbook info agree on where the data begins.
TEST_P(ShortHeaderTableEntries, GiveTheSameImageEndFromTheReadersViewAsFromTheWholeFile) {
  const Bytes file = ShortEntryElf(GetParam());
  const std::uint64_t needed = book::HeaderBytesNeeded(std::span(file).first(64));
  ASSERT_LE(needed, file.size());
  Bytes reader_view(file.begin(), file.begin() + static_cast<long>(needed));

  const std::optional<std::uint32_t> whole = book::DataOffsetFromHeader(file, file.size());
  const std::optional<std::uint32_t> seen = book::DataOffsetFromHeader(reader_view, file.size());
  EXPECT_EQ(whole, seen);
}

INSTANTIATE_TEST_SUITE_P(FuzzRegressions, ShortHeaderTableEntries,
                         testing::Values(ShortEntryCase{"ProgramEntriesOfNoBytes", true, 0},
                                         ShortEntryCase{"SectionEntriesOfEightBytes", false, 8}),
                         [](const testing::TestParamInfo<ShortEntryCase>& info) {
                           return info.param.name;
                         });

// A PSF 2 header of 256 glyphs of `glyph_bytes` with any width and height, and a glyph's worth
// of bytes behind it. The glyph size computed from the two once overflowed an int.
TEST(FuzzRegressions, PsfHeadersOfHugeWidthOrHeightAreRefused) {
  struct Shape {
    std::uint32_t width, height, glyph_bytes;
  };
  for (const Shape& shape : {Shape{0x7fffffff, 1, 16}, Shape{8, 0x7fffffff, 16},
                             Shape{0xfffffff8, 2, 16}, Shape{113690311, 909522486, 16}}) {
    Bytes font(32 + 16, 0x36);
    const Bytes magic = {0x72, 0xb5, 0x4a, 0x86};
    std::copy(magic.begin(), magic.end(), font.begin());
    PutLe(font, 4, 0, 4);
    PutLe(font, 8, 32, 4);  // header size
    PutLe(font, 12, 1, 4);  // a Unicode table
    PutLe(font, 16, 256, 4);
    PutLe(font, 20, shape.glyph_bytes, 4);
    PutLe(font, 24, shape.height, 4);
    PutLe(font, 28, shape.width, 4);
    EXPECT_THROW(platform::ParsePsf(font), std::runtime_error)
        << shape.width << " x " << shape.height;
  }
}

}  // namespace
