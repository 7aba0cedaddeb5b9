// The sum the reader checks itself against: the first 512 bytes of the file and the 512 bytes
// before the trailer's uncovered byte, added up as unsigned 32-bit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace maker {

constexpr std::size_t kSelfCheckBlock = 512;
// The reader cannot check a file shorter than this: its second block would begin before byte 0.
constexpr std::size_t kSelfCheckMinFile = kSelfCheckBlock + 5;

// The total the stored sum must equal; nothing for a file too short to check.
std::optional<std::uint32_t> SelfCheckSum(std::span<const std::uint8_t> file);

}  // namespace maker
