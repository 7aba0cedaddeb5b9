// The screen assertion: compares, and on a mismatch draws both sides.
#include "support/screen_assert.h"

#include <cstdio>
#include <sstream>

namespace sim_test {

namespace {

// A letter for each attribute of a cell run, as the legend names it.
std::string ColourLetters(const platform::TextMemory& screen, int column, int row, int length,
                          const std::map<char, std::uint8_t>& legend) {
  std::string letters;
  // Stops at the right edge, so a run reaching past it comes back shorter than asked: four cells
  // from column kColumns - 1 give two letters.
  for (int c = column; c < column + length && c <= platform::kColumns; ++c) {
    char letter = '?';
    for (const auto& [name, attribute] : legend) {
      // The loop runs on after a hit, so when two letters share an attribute the later one in the
      // map's order wins. Give each attribute a single letter in a legend.
      if (attribute == screen.At(c, row).attribute) letter = name;
    }
    letters += letter;
  }
  return letters;
}

bool ColoursMatch(const std::string& expected, const std::string& shown) {
  // Keeps the indexing below in range, and makes a run cut off at the screen edge a mismatch even
  // where the missing cells are '.'.
  if (shown.size() < expected.size()) return false;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] != '.' && expected[i] != shown[i]) return false;
  }
  return true;
}

std::string Cells(const platform::TextMemory& screen, int column, int row, std::size_t length) {
  // Columns count from 1 and string positions from 0. Near the right edge substr returns fewer
  // characters, which then differ from the expected text.
  return screen.RowText(row).substr(static_cast<std::size_t>(column - 1), length);
}

// Every row's attributes as two hex digits a cell.
std::string AttributeDump(const platform::TextMemory& screen) {
  std::string out;
  for (int row = 1; row <= platform::kRows; ++row) {
    char number[8];
    std::snprintf(number, sizeof number, "%2d ", row);
    out += number;
    for (int column = 1; column <= platform::kColumns; ++column) {
      // Room for two hex digits and the terminating zero, enough for any one-byte attribute.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02x", screen.At(column, row).attribute);
      out += hex;
    }
    out += '\n';
  }
  return out;
}

}  // namespace

::testing::AssertionResult ScreenShows(const platform::TextMemory& screen, const ScreenArea& area) {
  // Cleared by any row that differs, in text or colours, while both loops still run to the end:
  // the message then lists all rows of the area, the differing ones marked with "> ". An area
  // without text and colours matches.
  bool same = true;
  std::ostringstream expected;
  std::ostringstream shown;
  for (std::size_t i = 0; i < area.text.size(); ++i) {
    const int row = area.row + static_cast<int>(i);
    // Cuts out as many cells as this row's expected text has, so what stands to the right of it
    // doesn't count.
    const std::string cells = Cells(screen, area.column, row, area.text[i].size());
    const bool row_same = cells == area.text[i];
    same = same && row_same;
    expected << (row_same ? "  " : "> ") << "row " << row << " |" << area.text[i] << "|\n";
    shown << (row_same ? "  " : "> ") << "row " << row << " |" << cells << "|\n";
  }
  // Starts again at the area's first row: colour row 0 covers the same cells as text row 0, and
  // there may be more or fewer colour rows than text rows.
  for (std::size_t i = 0; i < area.colours.size(); ++i) {
    const int row = area.row + static_cast<int>(i);
    const std::string letters = ColourLetters(
        screen, area.column, row, static_cast<int>(area.colours[i].size()), area.legend);
    // Unlike the text, not a plain comparison: expected "a.b" accepts shown "a?b", since '.' takes
    // any letter.
    const bool row_same = ColoursMatch(area.colours[i], letters);
    same = same && row_same;
    expected << (row_same ? "  " : "> ") << "colours " << row << " |" << area.colours[i] << "|\n";
    shown << (row_same ? "  " : "> ") << "colours " << row << " |" << letters << "|\n";
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screen from column " << area.column << ", row "
                                       << area.row << " differs.\nexpected:\n"
                                       << expected.str() << "shown:\n"
                                       << shown.str() << "the whole screen:\n"
                                       << screen.Dump();
}

::testing::AssertionResult SameScreen(const platform::TextMemory& shown,
                                      const platform::TextMemory& expected) {
  for (int row = 1; row <= platform::kRows; ++row) {
    for (int column = 1; column <= platform::kColumns; ++column) {
      const platform::Cell& s = shown.At(column, row);
      const platform::Cell& e = expected.At(column, row);
      if (s == e) continue;
      // Returns at the first difference, going along each row from the top. The int conversions
      // print character and attribute as numbers; streamed as they are, they would come out as raw
      // characters.
      return ::testing::AssertionFailure()
             << "cell " << column << "," << row << ": shown " << int{s.character} << "/"
             << int{s.attribute} << ", expected " << int{e.character} << "/" << int{e.attribute}
             << "\nshown:\n"
             << shown.Dump() << AttributeDump(shown) << "expected:\n"
             << expected.Dump() << AttributeDump(expected);
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace sim_test
