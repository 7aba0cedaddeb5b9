// One screen assertion for session tests: rows of text and rows of colours compared with the sim
// machine's text memory, or a whole screen with another, printing both on a mismatch.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/text_memory.h"

namespace sim_test {

// What a part of the screen shows from (column, row): text rows (code page 437, each compared for
// its own length), and colour rows over the same cells, one letter a cell standing for the
// attribute the legend gives it ('.' for a cell whose colour does not matter). Either may be
// empty or shorter than the other.
struct ScreenArea {
  int column = 1;
  int row = 1;
  std::vector<std::string> text;
  std::vector<std::string> colours;
  std::map<char, std::uint8_t> legend;
};

// EXPECT_TRUE(ScreenShows(screen, area)): on a mismatch the message holds the area as expected
// and as shown (text, then colours in the legend's letters, '?' for an attribute it lacks),
// and the whole screen.
::testing::AssertionResult ScreenShows(const platform::TextMemory& screen, const ScreenArea& area);

// Whole screens cell by cell; on a mismatch both screens, text and attributes, and the first
// cell that differs.
::testing::AssertionResult SameScreen(const platform::TextMemory& shown,
                                      const platform::TextMemory& expected);

}  // namespace sim_test
