// Little-endian integers and counted strings in byte buffers, as the book data stores them; the
// reader parses with these and the maker writes with them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace book {

// Readers and in-place writers over a span; the caller checks that at + width lies inside it.
inline std::uint16_t Get16(std::span<const std::uint8_t> in, std::size_t at) {
  return static_cast<std::uint16_t>(in[at] | in[at + 1] << 8);
}

inline std::uint32_t Get32(std::span<const std::uint8_t> in, std::size_t at) {
  return static_cast<std::uint32_t>(in[at]) | static_cast<std::uint32_t>(in[at + 1]) << 8 |
         static_cast<std::uint32_t>(in[at + 2]) << 16 |
         static_cast<std::uint32_t>(in[at + 3]) << 24;
}

inline void Set16(std::span<std::uint8_t> out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void Set32(std::span<std::uint8_t> out, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Writers that append to a growing buffer.
inline void Put8(std::vector<std::uint8_t>& out, std::uint8_t value) { out.push_back(value); }

inline void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A counted string of the given capacity at `at`; a length byte above the capacity is cut to it.
inline std::string GetCountedString(std::span<const std::uint8_t> in, std::size_t at,
                                    std::size_t capacity) {
  const std::size_t length = std::min<std::size_t>(in[at], capacity);
  return std::string(reinterpret_cast<const char*>(in.data() + at + 1), length);
}

// One length byte and the text, cut to the capacity, at `at`; the rest of the field is left as
// it is. The caller checks that the field lies inside `out`.
inline void SetCountedString(std::span<std::uint8_t> out, std::size_t at, std::string_view text,
                             std::size_t capacity) {
  const std::size_t length = std::min(text.size(), capacity);
  out[at] = static_cast<std::uint8_t>(length);
  std::copy_n(text.begin(), length, out.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

// One length byte, the text, zeros up to the capacity. The caller has checked the length.
inline void PutCountedString(std::vector<std::uint8_t>& out, std::string_view text,
                             std::size_t capacity) {
  out.push_back(static_cast<std::uint8_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
  out.insert(out.end(), capacity - text.size(), 0);
}

}  // namespace book
