// Tests of where the book data begins behind an MZ or ELF executable.
#include "book/book_data_offset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <vector>

#include "maker/dos_stub.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low `width` bytes of value, lowest first or, with big_endian, highest first. With
// value 100 and width 2 the bytes are 64 00 or, big-endian, 00 64 in hex. The buffer grows with
// zeros when the write ends past it, so callers can place a table far behind the header without
// sizing the image first.
void Put(Bytes& b, std::size_t at, std::uint64_t value, int width, bool big_endian = false) {
  if (b.size() < at + width) b.resize(at + width);
  for (int i = 0; i < width; ++i) {
    const int shift = 8 * (big_endian ? width - 1 - i : i);
    b[at + i] = static_cast<std::uint8_t>(value >> shift);
  }
}

// The word at 4 counts 512-byte pages including the last one, and the word at 2 says how much of
// that last page is used, 0 meaning all of it. Mz(100, 3) therefore declares 2 * 512 + 100 = 1124
// bytes, though the vector holds only the 28-byte header.
Bytes Mz(std::uint16_t last_page_bytes, std::uint16_t pages) {
  Bytes b(28, 0);
  b[0] = 'M';
  b[1] = 'Z';
  Put(b, 2, last_page_bytes, 2);
  Put(b, 4, pages, 2);
  return b;
}

struct Segment {
  std::uint64_t offset = 0;
  std::uint64_t file_bytes = 0;
};
struct Section {
  std::uint32_t type = 1;  // PROGBITS
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// A hand-made ELF image of the given class and byte order: header, program header table right
// behind it, section header table at section_table.
Bytes Elf(bool wide, bool big_endian, std::vector<Segment> segments, std::vector<Section> sections,
          std::uint64_t section_table) {
  // Only the fixed header is allocated here. The tables are added by put, which grows b just as
  // far as the last field written, so the image can end inside its last table entry: a 64-bit
  // section header counts 64 bytes, but the last field set ends at 40.
  Bytes b(wide ? 64 : 52, 0);
  b[0] = 0x7f;
  b[1] = 'E';
  b[2] = 'L';
  b[3] = 'F';
  b[4] = wide ? 2 : 1;
  b[5] = big_endian ? 2 : 1;
  const std::uint64_t header = wide ? 64 : 52;
  const std::uint64_t ph_size = wide ? 56 : 32;
  const std::uint64_t sh_size = wide ? 64 : 40;
  auto put = [&](std::size_t at, std::uint64_t v, int w) { Put(b, at, v, w, big_endian); };
  if (wide) {
    // An empty table gets offset 0 as well as count 0, the ELF way of saying that there is none.
    put(32, segments.empty() ? 0 : header, 8);
    put(40, sections.empty() ? 0 : section_table, 8);
    put(52, header, 2);
    put(54, ph_size, 2);
    put(56, segments.size(), 2);
    put(58, sh_size, 2);
    put(60, sections.size(), 2);
  } else {
    put(28, segments.empty() ? 0 : header, 4);
    put(32, sections.empty() ? 0 : section_table, 4);
    put(40, header, 2);
    put(42, ph_size, 2);
    put(44, segments.size(), 2);
    put(46, sh_size, 2);
    put(48, sections.size(), 2);
  }
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const std::size_t at = header + i * ph_size;
    put(at, 1, 4);  // PT_LOAD
    if (wide) {
      // The two classes order the program header differently: the 64-bit one has its flags at 4,
      // which moves the file offset to 8.
      put(at + 8, segments[i].offset, 8);
      put(at + 32, segments[i].file_bytes, 8);
    } else {
      put(at + 4, segments[i].offset, 4);
      put(at + 16, segments[i].file_bytes, 4);
    }
  }
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const std::size_t at = section_table + i * sh_size;
    // Only the headers are written, never the contents they describe, so a section may claim any
    // range, even one past the end of the file.
    put(at + 4, sections[i].type, 4);
    if (wide) {
      put(at + 24, sections[i].offset, 8);
      put(at + 32, sections[i].size, 8);
    } else {
      put(at + 16, sections[i].offset, 4);
      put(at + 20, sections[i].size, 4);
    }
  }
  return b;
}

struct Case {
  const char* name;
  Bytes head;
  std::uint64_t file_size;
  // Empty when no offset may be reported, either because the signature is unknown or because the
  // declared image is invalid or does not fit in file_size.
  std::optional<std::uint32_t> offset;
};

TEST(DataOffsetFromHeader, FindsTheEndOfTheImage) {
  // For ELF the expected offset is the furthest end among segments, sections and the section
  // header table, and the cases let each of them win in turn. With segments ending at 1000 and
  // 4096 + 6000 = 10096 and a table ending at 2000 + 64, the answer is 10096. A type 8 section is
  // left out, so 1000 + 70000 does not count and the table's end, 2064, wins.
  const std::vector<Case> cases = {
      {"MZ with a partly used last page", Mz(100, 3), 5000, 2 * 512 + 100},
      {"MZ last page count 0 means a full page", Mz(0, 3), 5000, 3 * 512},
      {"MZ image exactly the file", Mz(0, 3), 3 * 512, 3 * 512},
      {"MZ image longer than the file", Mz(0, 3), 3 * 512 - 1, std::nullopt},
      {"MZ of no pages", Mz(0, 0), 5000, std::nullopt},
      {"MZ last page count above 512", Mz(513, 2), 5000, std::nullopt},
      {"ZM signature",
       [] {
         // One page with 10 bytes used gives 0 * 512 + 10 = 10, the same arithmetic as for the
         // usual signature.
         Bytes b = Mz(10, 1);
         b[0] = 'Z';
         b[1] = 'M';
         return b;
       }(),
       600, 10},
      {"ELF64: section header table last",
       Elf(true, false, {{0, 4000}}, {{1, 64, 3000}, {3, 4000, 100}}, 4200), 9000, 4200 + 2 * 64},
      {"ELF64: a segment reaching past the section table",
       Elf(true, false, {{0, 1000}, {4096, 6000}}, {{1, 64, 500}}, 2000), 12000, 10096},
      {"ELF64: a section reaching past everything else",
       Elf(true, false, {{0, 1000}}, {{1, 1000, 7000}}, 2000), 9000, 8000},
      {"ELF64: a bss section occupies no file space",
       Elf(true, false, {{0, 1000}}, {{8, 1000, 70000}}, 2000), 9000, 2000 + 64},
      {"ELF32 little-endian", Elf(false, false, {{0, 3000}}, {{1, 52, 100}}, 3100), 5000,
       3100 + 40},
      {"ELF32 big-endian", Elf(false, true, {{0, 3000}, {3000, 700}}, {}, 0), 5000, 3700},
      {"ELF64 big-endian", Elf(true, true, {{0, 300}}, {{1, 300, 20}}, 400), 5000, 464},
      {"ELF of only a header", Elf(true, false, {}, {}, 0), 64, 64},
      {"ELF segment past the file", Elf(true, false, {{0, 9001}}, {}, 0), 9000, std::nullopt},
      {"ELF section table past the file", Elf(true, false, {}, {{1, 0, 10}}, 9000), 9000,
       std::nullopt},
      {"neither ELF nor MZ", Bytes{'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h'}, 9, std::nullopt},
      {"empty file", Bytes{}, 0, std::nullopt},
      {"a lone M", Bytes{'M'}, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    // The copy is padded with zeros up to the bytes asked for, since Elf may stop short of its
    // last entry's end. The request is capped at the file size, and the outer max keeps a longer
    // head from being cut.
    Bytes head = c.head;
    // The function may look at the leading bytes it asks for; give it exactly those.
    head.resize(std::max<std::uint64_t>(
        head.size(), std::min<std::uint64_t>(book::HeaderBytesNeeded(head), c.file_size)));
    EXPECT_EQ(book::DataOffsetFromHeader(head, c.file_size), c.offset) << c.name;
  }
}

TEST(DataOffsetFromHeader, TablesNotHandedInAreNotGuessed) {
  const Bytes elf = Elf(true, false, {{0, 1000}}, {{1, 64, 100}}, 2000);
  // The 64 header bytes alone are enough to tell where the section table ends: one entry of 64
  // bytes at 2000.
  EXPECT_EQ(book::HeaderBytesNeeded(Bytes(elf.begin(), elf.begin() + 64)), 2000u + 64);
  // The file is said to be large enough for the table, but the 1000 bytes given stop before it.
  // The result must be empty rather than 1000, the end of the one segment that can be read.
  EXPECT_EQ(book::DataOffsetFromHeader(Bytes(elf.begin(), elf.begin() + 1000), 9000), std::nullopt);
}

TEST(DataOffsetFromHeader, TheMakersDosStubIsWhollyImage) {
  const Bytes stub = maker::MinimalDosStub();
  Bytes book = stub;
  // The 700 bytes stand for book data, so the offset has to come from the stub's own header and
  // not from the length of the buffer.
  book.resize(stub.size() + 700, 0xaa);
  EXPECT_EQ(book::DataOffsetFromHeader(book, book.size()), stub.size());
}

// A real linker's output: this test program itself ends where its image ends.
TEST(DataOffsetFromHeader, ThisTestProgramIsWhollyImage) {
  std::ifstream in("/proc/self/exe", std::ios::binary | std::ios::ate);
  ASSERT_TRUE(in) << "no /proc/self/exe";
  // Opening with ate puts the position at the end, so tellg gives the size. The check above must
  // come first, because tellg gives -1 on a failed stream and the cast would turn that into a huge
  // size.
  Bytes self(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(self.data()), static_cast<std::streamsize>(self.size()));
  EXPECT_EQ(book::DataOffsetFromHeader(self, self.size()), self.size());
}

}  // namespace
