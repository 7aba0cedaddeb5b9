// DataOffsetFromHeader on any file: the image end it gives lies inside the file, and it is the
// same whether it sees the whole file (as mkbook does) or only the reader's view of it (the
// first 64 bytes and the header tables, the rest left zero).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "book/book_data_offset.h"
#include "fuzz_script.h"

namespace {

constexpr std::size_t kFirstBytes = 64;
constexpr std::uint64_t kMaxFile = 1 << 20;  // larger sizes only matter through the size field

std::uint64_t Field(const std::vector<std::uint8_t>& b, std::size_t at, int width) {
  std::uint64_t value = 0;
  const bool big = b[5] == 2;
  for (int i = 0; i < width; ++i) {
    const std::size_t pos = at + static_cast<std::size_t>(big ? i : width - 1 - i);
    value = value << 8 | (pos < b.size() ? b[pos] : 0);
  }
  return value;
}

// Known fault, kept in tests/unit/fuzz_regressions_test.cpp: a header table whose entries are
// shorter than the fields read from them (an entry size of 0, say) lets the reading run past the
// table into bytes the reader leaves zero. Such files are not compared until that is mended.
bool EntriesShorterThanRead(const std::vector<std::uint8_t>& f) {
  if (f.size() < 64 || f[0] != 0x7f || f[1] != 'E' || (f[4] != 1 && f[4] != 2)) return false;
  const bool wide = f[4] == 2;
  const std::uint64_t program_count = Field(f, wide ? 56 : 44, 2);
  const std::uint64_t program_entry = Field(f, wide ? 54 : 42, 2);
  const std::uint64_t section_count = Field(f, wide ? 60 : 48, 2);
  const std::uint64_t section_entry = Field(f, wide ? 58 : 46, 2);
  return (program_count != 0 && program_entry < (wide ? 40u : 20u)) ||
         (section_count != 0 && section_entry < (wide ? 40u : 24u));
}

// The bytes FindBookDataOffset hands over: the first 64 and each header table that fits.
std::vector<std::uint8_t> ReaderView(const std::vector<std::uint8_t>& file) {
  std::vector<std::uint8_t> head(
      file.begin(), file.begin() + static_cast<long>(std::min(kFirstBytes, file.size())));
  const std::uint64_t needed = std::min<std::uint64_t>(book::HeaderBytesNeeded(head), file.size());
  if (needed <= head.size()) return head;
  head.resize(needed, 0);
  if (head[0] == 0x7f) {  // ELF: copy the program and section header tables
    const bool wide = head[4] == 2;
    const std::uint64_t tables[2][3] = {
        {wide ? Field(head, 32, 8) : Field(head, 28, 4), Field(head, wide ? 56 : 44, 2),
         Field(head, wide ? 54 : 42, 2)},
        {wide ? Field(head, 40, 8) : Field(head, 32, 4), Field(head, wide ? 60 : 48, 2),
         Field(head, wide ? 58 : 46, 2)}};
    for (const auto& [start, count, entry] : tables) {
      const std::uint64_t end = start + count * entry;
      if (count == 0 || end <= start || end > needed) continue;
      std::copy(file.begin() + static_cast<long>(start), file.begin() + static_cast<long>(end),
                head.begin() + static_cast<long>(start));
    }
  }
  return head;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t size_field = 0;
  std::memcpy(&size_field, data, 4);
  std::vector<std::uint8_t> file(data + 4, data + size);

  // The whole file: the input's bytes, cut or zero-padded to the size the first four give.
  if (size_field <= kMaxFile) {
    file.resize(size_field, 0);
    const std::optional<std::uint32_t> whole = book::DataOffsetFromHeader(file, file.size());
    if (whole) FUZZ_CHECK(*whole <= file.size());
    const std::optional<std::uint32_t> seen =
        book::DataOffsetFromHeader(ReaderView(file), file.size());
    if (!EntriesShorterThanRead(file)) FUZZ_CHECK(whole == seen);
  } else {
    // A file too large to hold here: only its first bytes, as HeaderBytesNeeded allows.
    const std::optional<std::uint32_t> offset = book::DataOffsetFromHeader(file, size_field);
    if (offset) FUZZ_CHECK(*offset <= size_field);
  }
  return 0;
}
