// DataOffsetFromHeader on any file: the image end it gives lies inside the file, and it is the
// same whether it sees the whole file (as mkbook does) or only the reader's view of it (the
// first 64 bytes and the header tables, the rest left zero).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "book/book_data_offset.h"
#include "fuzz_script.h"

namespace {

constexpr std::uint64_t kMaxFile = 1 << 20;  // larger sizes only matter through the size field

// What the reader sees of the file: only the parts DataOffsetOfFile asks for.
std::optional<std::uint32_t> ReadersOffset(const std::vector<std::uint8_t>& file) {
  return book::DataOffsetOfFile(
      [&](std::uint64_t at, std::span<std::uint8_t> into) {
        if (at > file.size() || into.size() > file.size() - at) return false;
        std::copy_n(file.begin() + static_cast<long>(at), into.size(), into.begin());
        return true;
      },
      file.size());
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
    FUZZ_CHECK(whole == ReadersOffset(file));
  } else {
    // A file too large to hold here: only its first bytes, as HeaderBytesNeeded allows.
    const std::optional<std::uint32_t> offset = book::DataOffsetFromHeader(file, size_field);
    if (offset) FUZZ_CHECK(*offset <= size_field);
  }
  return 0;
}
