// Expansion of nibble-coded text into the 82-byte line slots of a ChapterText.
//
// Each byte holds two codes, high half first: codes 0 to 14 stand for the code table's
// characters, 15 starts a literal made of the next two codes. Between bytes only three states
// exist: nothing pending, a literal whose two halves are the next byte exactly (the escape was a
// low half), or a literal whose low half is the next byte's high half (the escape was a high
// half, and the byte's low half is the literal's high half). A table of 3 x 256 steps gives the
// characters and their count for every state and byte; the next state depends only on the state
// and on which halves are 15, and is worked out four bytes at once without a branch.
#include <algorithm>
#include <cstring>

#include "book/chapter_text.h"

namespace book {

namespace {

constexpr std::uint8_t kLineEnd = 234;
constexpr unsigned kEscape = 15;

enum State : unsigned { kPlain = 0, kWholeLiteral = 1, kLowHalfLiteral = 2 };

// Whether a byte's high half (1) and low half (2) are the escape code.
constexpr unsigned EscapeFlags(unsigned byte) {
  return static_cast<unsigned>(byte >= 0xF0) | static_cast<unsigned>((byte & 15) == kEscape) << 1;
}

constexpr unsigned NextState(unsigned state, unsigned flags) {
  switch (state) {
    case kPlain:
      return (flags & 1) != 0 ? kLowHalfLiteral : (flags & 2) != 0 ? kWholeLiteral : kPlain;
    case kLowHalfLiteral:
      return (flags & 2) != 0 ? kWholeLiteral : kPlain;
    default:
      return kPlain;
  }
}

// The state after `count` bytes of the given escape flags (two bits a byte, the first byte
// lowest), for each state before them: four bits a state, holding four times the state after,
// so that the state itself shifts the map.
template <int count>
constexpr std::array<std::uint16_t, 1u << (2 * count)> StateMaps() {
  std::array<std::uint16_t, 1u << (2 * count)> maps{};
  for (unsigned flags = 0; flags < maps.size(); ++flags) {
    for (unsigned state = 0; state < 3; ++state) {
      unsigned after = state;
      for (int i = 0; i < count; ++i) after = NextState(after, (flags >> (2 * i)) & 3);
      maps[flags] = static_cast<std::uint16_t>(maps[flags] | (after * 4) << (state * 4));
    }
  }
  return maps;
}
constexpr auto kMaps1 = StateMaps<1>();
constexpr auto kMaps2 = StateMaps<2>();
constexpr auto kMaps3 = StateMaps<3>();
constexpr auto kMaps4 = StateMaps<4>();

constexpr std::array<std::uint8_t, 256> EscapeFlagTable() {
  std::array<std::uint8_t, 256> flags{};
  for (unsigned byte = 0; byte < 256; ++byte)
    flags[byte] = static_cast<std::uint8_t>(EscapeFlags(byte));
  return flags;
}
constexpr auto kEscapeFlags = EscapeFlagTable();

// A step: the first character, the second, the mask that lets the literal's high half (held
// from the byte before) into the first character, and the count of characters.
constexpr std::uint32_t Step(unsigned first, unsigned second, unsigned held_mask, unsigned count) {
  return first | second << 8 | held_mask << 16 | count << 24;
}

}  // namespace

std::string_view ChapterText::Line(int line) const {
  if (slots == nullptr || line < 1 || line > lineCount) return {};
  const auto* slot = reinterpret_cast<const char*>(slots) + (line - 1) * kSlotBytes;
  const std::size_t length =
      std::min<std::size_t>(static_cast<std::uint8_t>(slot[0]), kLineCapacity);
  return {slot + 1, length};
}

LineDecoder::LineDecoder(std::span<const std::uint8_t> stream, const CodeTable& table)
    : rest_(stream) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    const unsigned high = byte >> 4;
    const unsigned low = byte & 15;
    const unsigned low_char = low == kEscape ? 0 : table[low];
    const unsigned low_count = low == kEscape ? 0 : 1;
    steps_[kPlain * 256 + byte] =
        high == kEscape ? Step(0, 0, 0, 0) : Step(table[high], low_char, 0, 1 + low_count);
    steps_[kWholeLiteral * 256 + byte] = Step(byte, 0, 0, 1);
    steps_[kLowHalfLiteral * 256 + byte] = Step(high, low_char, 0xF0, 1 + low_count);
  }
}

void LineDecoder::DecodePiece() {
  const std::size_t size = std::min(rest_.size(), kPieceBytes);
  const std::uint8_t* in = rest_.data();
  const std::uint8_t* const in_end = in + size;
  rest_ = rest_.subspan(size);
  std::uint8_t* out = chars_.data() + end_;
  const std::uint32_t* const steps = steps_.data();
  // The state as four times its number; held is the low half of the byte before, shifted up.
  unsigned state = state_ * 4;
  unsigned held = held_;
  auto put = [&](unsigned byte_state, unsigned byte, unsigned byte_held) {
    const std::uint32_t step = steps[byte_state << 6 | byte];
    const unsigned chars = step | (byte_held & (step >> 16));
    out[0] = static_cast<std::uint8_t>(chars);
    out[1] = static_cast<std::uint8_t>(chars >> 8);
    out += step >> 24;
  };
  // Four bytes at a time: the state before each of them comes from the state before the first
  // through maps of their escape flags, so only one step a group waits for the one before.
  for (; in_end - in >= 4; in += 4) {
    const unsigned b0 = in[0], b1 = in[1], b2 = in[2], b3 = in[3];
    const unsigned flags =
        kEscapeFlags[b0] | kEscapeFlags[b1] << 2 | kEscapeFlags[b2] << 4 | kEscapeFlags[b3] << 6;
    const unsigned s1 = (kMaps1[flags & 3] >> state) & 15;
    const unsigned s2 = (kMaps2[flags & 15] >> state) & 15;
    const unsigned s3 = (kMaps3[flags & 63] >> state) & 15;
    put(state, b0, held);
    put(s1, b1, (b0 << 4) & 0xF0);
    put(s2, b2, (b1 << 4) & 0xF0);
    put(s3, b3, (b2 << 4) & 0xF0);
    state = (kMaps4[flags] >> state) & 15;
    held = (b3 << 4) & 0xF0;
  }
  for (; in != in_end; ++in) {
    const unsigned byte = *in;
    put(state, byte, held);
    state = (kMaps1[kEscapeFlags[byte]] >> state) & 15;
    held = (byte << 4) & 0xF0;
  }
  state_ = state / 4;
  held_ = held;
  end_ = static_cast<std::size_t>(out - chars_.data());
}

bool LineDecoder::Next(std::string_view& line) {
  for (;;) {
    const std::uint8_t* start = chars_.data() + begin_;
    const auto* found =
        static_cast<const std::uint8_t*>(std::memchr(start, kLineEnd, end_ - begin_));
    if (found != nullptr) {
      const auto length = std::min<std::size_t>(found - start, ChapterText::kLineCapacity);
      line = {reinterpret_cast<const char*>(start), length};
      begin_ = static_cast<std::size_t>(found - chars_.data()) + 1;
      return true;
    }
    if (rest_.empty()) return false;
    // Only the first 81 characters of the unfinished line are ever shown: they move to the front.
    const std::size_t carried = std::min(end_ - begin_, ChapterText::kLineCapacity);
    std::memmove(chars_.data(), start, carried);
    begin_ = 0;
    end_ = carried;
    DecodePiece();
  }
}

void ExpandText(ChapterText& text, std::span<const std::uint8_t> stream, const CodeTable& table) {
  text.lineCount = 0;
  LineDecoder decoder(stream, table);
  std::string_view line;
  // Lines past the last slot are dropped: the array is the limit.
  while (text.lineCount < text.slotCount && decoder.Next(line)) {
    auto* slot = reinterpret_cast<std::uint8_t*>(text.slots) +
                 static_cast<std::size_t>(text.lineCount) * ChapterText::kSlotBytes;
    slot[0] = static_cast<std::uint8_t>(line.size());
    std::memcpy(slot + 1, line.data(), line.size());
    ++text.lineCount;
  }
}

}  // namespace book
