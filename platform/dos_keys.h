// The DOS keyboard pairs of the keys the reader knows: the scan codes of the navigation and
// function keys, plain and with Shift, Ctrl and Alt, and of Alt with a letter or digit. Every
// console front end turns its own key reports into these.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The scan codes of one key, plain and with Shift, Ctrl and Alt (0: DOS has no such pair).
struct ScanSet {
  std::uint8_t plain = 0, shift = 0, ctrl = 0, alt = 0;
};

namespace keys {
constexpr ScanSet kUp{72, 72, 141, 152}, kDown{80, 80, 145, 160}, kLeft{75, 75, 115, 155},
    kRight{77, 77, 116, 157}, kHome{71, 71, 119, 151}, kEnd{79, 79, 117, 159},
    kPgUp{73, 73, 132, 153}, kPgDn{81, 81, 118, 161}, kInsert{82, 82, 146, 162},
    kDelete{83, 83, 147, 163};
constexpr std::uint8_t kShiftTabScan = 15;
}  // namespace keys

ScanSet FunctionKey(int n);  // n = 1..12

// The scan code of a key with modifiers held; a combination takes the strongest modifier DOS
// knows for the key (Ctrl, then Alt, then Shift). 0 when that pair does not exist.
std::uint8_t ScanWith(const ScanSet& set, bool shift, bool alt, bool ctrl);

// Alt with a letter (either case), a digit, '-' or '=' gives (0, scan) with this scan code.
std::optional<std::uint8_t> AltScan(char c);

}  // namespace platform
