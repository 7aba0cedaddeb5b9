// DOS scan codes: the function keys' four rows and the Alt rows of the keyboard.
#include "platform/dos_keys.h"

#include <string_view>

namespace platform {

ScanSet FunctionKey(int n) {
  // F1 to F10 run on without a gap in each row, so F3 has i = 2 and gives 61, 86, 96 and 106. F11
  // and F12 have rows of their own below: F12 gives 134, 136, 138 and 140.
  if (n <= 10) {
    const auto i = static_cast<std::uint8_t>(n - 1);
    return {static_cast<std::uint8_t>(59 + i), static_cast<std::uint8_t>(84 + i),
            static_cast<std::uint8_t>(94 + i), static_cast<std::uint8_t>(104 + i)};
  }
  const auto i = static_cast<std::uint8_t>(n - 11);
  return {static_cast<std::uint8_t>(133 + i), static_cast<std::uint8_t>(135 + i),
          static_cast<std::uint8_t>(137 + i), static_cast<std::uint8_t>(139 + i)};
}

std::uint8_t ScanWith(const ScanSet& set, bool shift, bool alt, bool ctrl) {
  if (ctrl) return set.ctrl;
  if (alt) return set.alt;
  if (shift) return set.shift;
  return set.plain;
}

std::optional<std::uint8_t> AltScan(char c) {
  static constexpr std::string_view kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr std::uint8_t kRowStart[] = {16, 30, 44};
  const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  for (int r = 0; r < 3; ++r) {
    // The place in the row is added to the code of its first key: 'd' is at 2 in the second row,
    // so 30 + 2 = 32.
    const std::size_t at = kLetterRows[r].find(lower);
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(kRowStart[r] + at);
  }
  // The codes follow the keyboard, where 0 stands after 9: '1' gives 120, '9' gives 128 and '0'
  // comes next.
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
  if (c == '0') return 129;
  if (c == '-') return 130;
  if (c == '=') return 131;
  return std::nullopt;
}

}  // namespace platform
