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

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define EBOOK_NIBBLE_VECTORS 1
#endif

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

#if EBOOK_NIBBLE_VECTORS
// Sixteen bytes a step with SSSE3: the 32 halves looked up in the code table at once, the real
// escapes told from the halves that are 15 by a table over eight halves at a time (with how many
// of the next halves are a literal's), the literals put together from each half and the one
// before, and the characters kept packed eight lanes at a time.
struct VectorTables {
  std::array<std::uint16_t, 3 * 256> escapes{};          // real escapes | halves still owed << 8
  std::array<std::array<std::uint8_t, 8>, 256> packs{};  // the lanes a keep mask keeps, in order
  VectorTables() {
    for (unsigned owed = 0; owed < 3; ++owed) {
      for (unsigned fifteens = 0; fifteens < 256; ++fifteens) {
        unsigned left = owed;
        unsigned real = 0;
        for (unsigned lane = 0; lane < 8; ++lane) {
          if (left > 0) {
            --left;
          } else if (((fifteens >> lane) & 1) != 0) {
            real |= 1u << lane;
            left = 2;
          }
        }
        escapes[owed * 256 + fifteens] = static_cast<std::uint16_t>(real | left << 8);
      }
    }
    for (unsigned keep = 0; keep < 256; ++keep) {
      unsigned kept = 0;
      for (unsigned lane = 0; lane < 8; ++lane) {
        if (((keep >> lane) & 1) != 0) packs[keep][kept++] = static_cast<std::uint8_t>(lane);
      }
      for (; kept < 8; ++kept) packs[keep][kept] = 0x80;
    }
  }
};

bool HasVectorDecoder() {
  static const bool has = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
  return has;
}

// Sixteen bits to sixteen bytes of all ones or zeros.
__attribute__((target("ssse3"))) __m128i LaneMask(unsigned bits) {
  const __m128i spread =
      _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(bits)),
                       _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1));
  const __m128i select = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  return _mm_cmpeq_epi8(_mm_and_si128(spread, select), select);
}

// Decodes whole blocks of 16 bytes from `in`; the state as the scalar steps keep it (0, 1, 2) and
// held as the low half of the byte before (0-15). Each step may write up to 7 bytes past its
// characters. Returns where the blocks end.
__attribute__((target("ssse3,popcnt"))) const std::uint8_t* DecodeBlocks(
    const std::uint8_t* in, const std::uint8_t* in_end, std::uint8_t*& out_at, unsigned& state,
    unsigned& held, const CodeTable& table) {
  static const VectorTables tables;
  std::uint8_t characters[16] = {};
  std::copy(table.begin(), table.end(), characters);
  const __m128i codes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(characters));
  const __m128i fifteen = _mm_set1_epi8(15);
  std::uint8_t* out = out_at;
  for (; in_end - in >= 16; in += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), fifteen);
    const __m128i low = _mm_and_si128(bytes, fifteen);
    const __m128i halves0 = _mm_unpacklo_epi8(high, low);  // halves 0-15
    const __m128i halves1 = _mm_unpackhi_epi8(high, low);  // halves 16-31
    const unsigned fifteens =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(halves0, fifteen))) |
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(halves1, fifteen))) << 16;
    unsigned owed = state == kWholeLiteral ? 2 : state == kLowHalfLiteral ? 1 : 0;
    unsigned real = 0;
    for (unsigned group = 0; group < 4; ++group) {
      const unsigned step = tables.escapes[owed * 256 + ((fifteens >> (8 * group)) & 255)];
      real |= (step & 255) << (8 * group);
      owed = step >> 8;
    }
    const unsigned literal_high = real << 1 | (state == kWholeLiteral ? 1u : 0u);
    const unsigned literal_low =
        real << 2 | (state == kWholeLiteral ? 2u : 0u) | (state == kLowHalfLiteral ? 1u : 0u);
    const unsigned keep = ~(real | literal_high);
    // Each half beside the one before it (the first beside the held half).
    const __m128i before_first =
        _mm_slli_si128(_mm_cvtsi32_si128(static_cast<int>(held << 24)), 12);
    const __m128i before0 = _mm_alignr_epi8(halves0, before_first, 15);
    const __m128i before1 = _mm_alignr_epi8(halves1, halves0, 15);
    const __m128i literal0 = _mm_or_si128(_mm_slli_epi16(before0, 4), halves0);
    const __m128i literal1 = _mm_or_si128(_mm_slli_epi16(before1, 4), halves1);
    const __m128i is_literal0 = LaneMask(literal_low & 0xffff);
    const __m128i is_literal1 = LaneMask(literal_low >> 16);
    const __m128i chars0 =
        _mm_or_si128(_mm_and_si128(is_literal0, literal0),
                     _mm_andnot_si128(is_literal0, _mm_shuffle_epi8(codes, halves0)));
    const __m128i chars1 =
        _mm_or_si128(_mm_and_si128(is_literal1, literal1),
                     _mm_andnot_si128(is_literal1, _mm_shuffle_epi8(codes, halves1)));
    const __m128i groups[4] = {chars0, _mm_srli_si128(chars0, 8), chars1,
                               _mm_srli_si128(chars1, 8)};
    for (unsigned group = 0; group < 4; ++group) {
      const unsigned kept = (keep >> (8 * group)) & 255;
      const __m128i pack =
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(tables.packs[kept].data()));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(groups[group], pack));
      out += __builtin_popcount(kept);
    }
    state = owed == 2 ? kWholeLiteral : owed == 1 ? kLowHalfLiteral : kPlain;
    held = in[15] & 15u;
  }
  out_at = out;
  return in;
}
#endif

}  // namespace

std::string_view ChapterText::Line(int line) const {
  if (slots == nullptr || line < 1 || line > lineCount) return {};
  const auto* slot = reinterpret_cast<const char*>(slots) + (line - 1) * kSlotBytes;
  const std::size_t length =
      std::min<std::size_t>(static_cast<std::uint8_t>(slot[0]), kLineCapacity);
  return {slot + 1, length};
}

LineDecoder::LineDecoder(std::span<const std::uint8_t> stream, const CodeTable& table)
    : rest_(stream), table_(table) {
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
#if EBOOK_NIBBLE_VECTORS
  if (HasVectorDecoder()) {
    unsigned vector_state = state_;
    unsigned vector_held = held_ >> 4;
    in = DecodeBlocks(in, in_end, out, vector_state, vector_held, table_);
    state_ = vector_state;
    held_ = vector_held << 4;
  }
#endif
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
