// Expansion of nibble-coded text into the 82-byte line slots of a ChapterText.
#include <algorithm>
#include <cstring>

#include "book/chapter_text.h"

namespace book {

namespace {
constexpr std::uint8_t kLineEnd = 234;
constexpr std::uint8_t kEscape = 15;
}  // namespace

std::string_view ChapterText::Line(int line) const {
  if (slots == nullptr || line < 1 || line > lineCount) return {};
  const auto* slot = reinterpret_cast<const char*>(slots) + (line - 1) * kSlotBytes;
  const std::size_t length =
      std::min<std::size_t>(static_cast<std::uint8_t>(slot[0]), kLineCapacity);
  return {slot + 1, length};
}

void ExpandText(ChapterText& text, std::span<const std::uint8_t> stream, const CodeTable& table) {
  const CodeTable codes = table;
  text.lineCount = 0;
  std::uint8_t line[ChapterText::kLineCapacity] = {};
  std::size_t length = 0;
  bool escaped = false;
  bool second_half = false;
  std::uint8_t held_high = 0;

  auto put = [&](std::uint8_t ch) {
    if (ch != kLineEnd) {
      if (length < ChapterText::kLineCapacity) line[length++] = ch;
      return;
    }
    // Lines past the last slot are dropped: the array is the limit.
    if (text.lineCount < text.slotCount) {
      auto* slot = reinterpret_cast<std::uint8_t*>(text.slots) +
                   static_cast<std::size_t>(text.lineCount) * ChapterText::kSlotBytes;
      slot[0] = static_cast<std::uint8_t>(length);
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
        put(static_cast<std::uint8_t>(held_high * 16 + c));
        escaped = false;
        second_half = false;
      }
    } else if (c == kEscape) {
      escaped = true;
    } else {
      put(codes[c]);
    }
  };

  for (const std::uint8_t byte : stream) {
    code(byte >> 4);
    code(byte & 0x0f);
  }
}

}  // namespace book
