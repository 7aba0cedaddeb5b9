// The reference expansion: a state machine fed one half-byte at a time.
#include "support/nibble_reference_decoder.h"

#include <cstring>

namespace test_support {

namespace {
// Decodes a stream of half bytes into the line slots of a chapter. Each half goes through the code
// step, which resolves table codes and escapes, and the resulting characters go to the put step,
// which gathers a line and stores it at the line end.
constexpr std::uint8_t kLineEnd = 234;
constexpr std::uint8_t kEscape = 15;
}  // namespace

void ExpandTextNibbleByNibble(book::ChapterText& text, std::span<const std::uint8_t> stream,
                              const book::CodeTable& table) {
  text.lineCount = 0;
  std::uint8_t line[book::ChapterText::kLineCapacity] = {};
  std::size_t length = 0;
  // This state outlives a byte, so an escape may begin in a low half and finish in the next byte.
  bool escaped = false;
  bool second_half = false;
  std::uint8_t held_high = 0;

  auto put = [&](std::uint8_t ch) {
    if (ch != kLineEnd) {
      if (length < book::ChapterText::kLineCapacity) line[length++] = ch;
      return;
    }
    // With all slots taken, further lines are decoded but not stored.
    if (text.lineCount < text.slotCount) {
      auto* slot = reinterpret_cast<std::uint8_t*>(text.slots) +
                   static_cast<std::size_t>(text.lineCount) * book::ChapterText::kSlotBytes;
      slot[0] = static_cast<std::uint8_t>(length);
      // Copies only the characters present; the rest of the slot keeps its former bytes.
      std::memcpy(slot + 1, line, length);
      ++text.lineCount;
    }
    length = 0;
  };
  auto code = [&](std::uint8_t c) {
    if (escaped) {
      if (!second_half) {
        held_high = c;
        second_half = true;
      } else {
        // Halves 14 and 10 give 14 * 16 + 10 = 234, so an escaped line end ends the line too.
        put(static_cast<std::uint8_t>(held_high * 16 + c));
        escaped = false;
        second_half = false;
      }
    } else if (c == kEscape) {
      escaped = true;
    } else {
      put(table[c]);
    }
  };

  // High half first. Characters after the last line end are never stored.
  for (const std::uint8_t byte : stream) {
    code(byte >> 4);
    code(byte & 0x0f);
  }
}

}  // namespace test_support
