// The self-check sum of a book file: a 32-bit sum of its first 512 bytes and of the 512 bytes
// before its 5-byte trailer. The maker seals books with it; the reader checks it at start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace book {

constexpr std::size_t kSelfCheckBlock = 512;
// A file shorter than this cannot be checked: its second block would begin before byte 0.
constexpr std::size_t kSelfCheckMinFile = kSelfCheckBlock + 5;

// The 32-bit sum of the bytes.
std::uint32_t ByteSum(std::span<const std::uint8_t> bytes);

// The total the stored sum must equal (the two blocks overlap in a short file); nothing for a
// file too short to check.
std::optional<std::uint32_t> SelfCheckSum(std::span<const std::uint8_t> file);

}  // namespace book
