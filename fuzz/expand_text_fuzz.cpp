// ExpandText over any stream and code table, into a chapter's 790 slots or a definition's 19:
// the buffer is exactly the slots' size, so a write past it is caught; the slots hold, byte for
// byte, what the nibble-by-nibble reference decoder leaves in them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "book/chapter_text.h"
#include "fuzz_script.h"
#include "support/nibble_reference_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHead = 1 + 15;  // slot choice, code table
  if (size < kHead) return 0;
  const int slot_count =
      (data[0] & 1) != 0 ? book::ChapterText::kDefinitionSlots : book::ChapterText::kChapterSlots;
  book::CodeTable table{};
  std::copy_n(data + 1, table.size(), table.begin());

  const std::size_t buffer_bytes =
      static_cast<std::size_t>(slot_count) * book::ChapterText::kSlotBytes;
  auto buffer = std::make_unique<std::byte[]>(buffer_bytes);  // zero-filled
  book::ChapterText text(buffer.get(), slot_count);
  const std::span<const std::uint8_t> stream(data + kHead, size - kHead);
  book::ExpandText(text, stream, table);

  auto reference_buffer = std::make_unique<std::byte[]>(buffer_bytes);
  book::ChapterText reference(reference_buffer.get(), slot_count);
  test_support::ExpandTextNibbleByNibble(reference, stream, table);
  FUZZ_CHECK(text.lineCount == reference.lineCount);
  FUZZ_CHECK(std::memcmp(buffer.get(), reference_buffer.get(), buffer_bytes) == 0);

  FUZZ_CHECK(text.lineCount <= slot_count);
  for (int line = 1; line <= text.lineCount; ++line) {
    FUZZ_CHECK(text.Line(line).size() <= book::ChapterText::kLineCapacity);
  }
  FUZZ_CHECK(text.Line(0).empty() && text.Line(text.lineCount + 1).empty());
  return 0;
}
