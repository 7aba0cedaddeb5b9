// The definition window's geometry, its height rule and the command text of a command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/hypertext.h"

namespace viewer {
namespace {

TEST(DefinitionWindow, GeometryIsCentredAndKeptOnTheScreen) {
  struct Case {
    int rows, width;
    WindowBox box;
  };
  const Case cases[] = {
      {5, 40, {17, 9, 60, 15}},  // text in columns 19 to 58 on rows 10 to 14
      {3, 40, {17, 10, 60, 14}}, {1, 1, {36, 11, 40, 13}},
      {19, 10, {32, 2, 45, 22}}, {2, 78, {1, 11, 80, 14}},  // left clamped to 1 and right to 80
      {2, 255, {1, 11, 80, 14}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefinitionWindowBox(c.rows, c.width), c.box) << c.rows << " rows, width " << c.width;
  }
}

TEST(DefinitionWindow, TrailingSingleSpacesAreDroppedFromTheHeight) {
  using Lines = std::vector<std::string>;
  struct Case {
    Lines lines;
    int rows;
  };
  const Case cases[] = {
      {{"one", "two", "three", " ", " "}, 3},
      {{"one", " ", "three"}, 3},  // a spacer before the last text line stays
      {{"one", "", ""}, 3},        // empty lines are text
      {{"one", "  "}, 2},          // two spaces are not a single space
      {{" ", " "}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownDefinitionRows(c.lines), c.rows);
}

TEST(DefinitionCommand, DropsHashAndNextCharacterAndTurnsTheFirstCommaIntoASpace) {
  struct Case {
    std::string text, command;
    bool reset;
  };
  const Case cases[] = {
      {"# RIVUDA,SHOW.PIC", "RIVUDA SHOW.PIC", true},
      {"# a,b,c", "a b,c", true},  // later commas stay
      {"# EDIT NOTES.TXT", "EDIT NOTES.TXT", false},
      {"#X", "", false},  // a line of three characters: an empty command
      {"#", "", false},
      {"#x,", " ", true},
  };
  for (const Case& c : cases) {
    bool reset = !c.reset;
    EXPECT_EQ(DefinitionCommand(c.text, reset), c.command) << c.text;
    EXPECT_EQ(reset, c.reset) << c.text;
  }
}

}  // namespace
}  // namespace viewer
