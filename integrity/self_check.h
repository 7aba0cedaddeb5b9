// The self-check of the book file: a 32-bit sum of its first 512 bytes and of the 512 bytes
// before its 5-byte trailer, compared with the sum stored in the last 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "screen/session.h"

namespace integrity {

constexpr std::size_t kSelfCheckBlock = 512;
// A file shorter than this cannot be checked: its second block would begin before byte 0.
constexpr std::size_t kSelfCheckMinFile = kSelfCheckBlock + 5;

// The total the stored sum must equal (the two blocks overlap in a short file); nothing for a
// file too short to check. The maker seals books with it.
std::optional<std::uint32_t> SelfCheckSum(std::span<const std::uint8_t> file);

// Returns when the sums agree (leaving a cleared screen with the cursor shown); otherwise shows
// the damage warning and ends the program with exit code 0. A file too short or unreadable is a
// run-time error.
void VerifySelf(screen::Session& session, const std::string& path);

// The warning box naming the damaged file, shown for up to ten seconds; ends the program.
[[noreturn]] void ShowDamageWarning(screen::Session& session, const std::string& name);

}  // namespace integrity
