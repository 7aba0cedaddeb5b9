// The KeyCode of an extended key (character 0, scan code s): the keys the reader can tell apart
// are folded into the upper half of one byte, the rest are skipped.
#include "screen/toolkit.h"

namespace screen {

std::optional<KeyCode> ExtendedKeyCode(std::uint8_t scan) {
  const int s = scan;
  const bool shifted_up = s == 15 || (s >= 16 && s <= 25) || (s >= 30 && s <= 38) ||
                          (s >= 44 && s <= 50) || (s >= 59 && s <= 68) || (s >= 71 && s <= 73) ||
                          s == 75 || s == 77 || (s >= 79 && s <= 127);
  if (shifted_up) return static_cast<KeyCode>(s + 128);
  if (s >= 128 && s <= 140) return static_cast<KeyCode>(s + 6);
  return std::nullopt;
}

}  // namespace screen
