// The KeyCode of every extended key, checked over all 256 scan codes against the folding rule.
#include <gtest/gtest.h>

#include <optional>

#include "screen/toolkit.h"

namespace {

// Both ends are included.
struct Range {
  int first, last, offset;
};

// Scan code ranges that give a KeyCode, and what is added to them.
constexpr Range kKept[] = {{15, 15, 128},  {16, 25, 128}, {30, 38, 128}, {44, 50, 128},
                           {59, 68, 128},  {71, 73, 128}, {75, 75, 128}, {77, 77, 128},
                           {79, 127, 128}, {128, 140, 6}};

// The ranges do not overlap, so the first match is the only one: 72 gives 200, 133 gives 139, and
// 26 falls in a gap and gives nothing.
std::optional<int> Expected(int scan) {
  for (const Range& r : kKept) {
    if (scan >= r.first && scan <= r.last) return scan + r.offset;
  }
  return std::nullopt;
}

TEST(ExtendedKeyCode, EveryScanCodeFollowsTheRule) {
  int kept = 0;
  // An int counter, because a std::uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int scan = 0; scan <= 255; ++scan) {
    const std::optional<screen::KeyCode> code =
        screen::ExtendedKeyCode(static_cast<std::uint8_t>(scan));
    const std::optional<int> expected = Expected(scan);
    // Must stop the test on a mismatch: below, expected is dereferenced on the strength of code
    // having a value.
    ASSERT_EQ(code.has_value(), expected.has_value()) << "scan " << scan;
    if (code) {
      EXPECT_EQ(*code, *expected) << "scan " << scan;
      ++kept;
    }
  }
  // One term per range of kKept, 104 in all, so a mistyped range end in the table shows here.
  EXPECT_EQ(kept, 1 + 10 + 9 + 7 + 10 + 3 + 1 + 1 + 49 + 13);
}

// Ties the named constants to literal scan codes, independently of kKept.
TEST(ExtendedKeyCode, KeysTheReaderActsOn) {
  struct Case {
    std::uint8_t scan;
    screen::KeyCode code;
  };
  const Case cases[] = {{25, screen::key::kAltP}, {32, screen::key::kAltD},
                        {59, screen::key::kF1},   {71, screen::key::kHome},
                        {72, screen::key::kUp},   {73, screen::key::kPgUp},
                        {79, screen::key::kEnd},  {80, screen::key::kDown},
                        {81, screen::key::kPgDn}, {133, 139} /* F11 */};
  for (const Case& c : cases) {
    EXPECT_EQ(screen::ExtendedKeyCode(c.scan), std::optional<screen::KeyCode>(c.code))
        << "scan " << int(c.scan);
  }
}

}  // namespace
