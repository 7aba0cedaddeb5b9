// The self-check of the book file: the sum of its two checked blocks (book/self_check_sum.h)
// compared with the sum stored in its last 4 bytes.
#pragma once

#include <cstdint>
#include <string>

#include "screen/session.h"

namespace integrity {

// What the check read of the file, which also tells one book file from another.
struct SelfCheckFigures {
  std::uint32_t fileSize = 0;
  std::uint32_t storedSum = 0;
};

// Returns when the sums agree (leaving a cleared screen with the cursor shown); otherwise shows
// the damage warning and ends the program with exit code 0. A file too short or unreadable is a
// run-time error.
SelfCheckFigures VerifySelf(screen::Session& session, const std::string& path);

// The warning box naming the damaged file, shown for up to ten seconds; ends the program.
[[noreturn]] void ShowDamageWarning(screen::Session& session, const std::string& name);

}  // namespace integrity
