// Tests of where the list picker places its box.
#include "screen/picker_geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace screen {
namespace {

// One call of ComputePickerGeometry with its answer. Columns and rows of the screen count from 1.
struct GeometryCase {
  const char* name;
  // Zero centres the box: 16 columns on a screen of 80 start at (80 - 16) / 2 = 32.
  std::uint8_t column;
  // When false, column is the right edge: 60 with a box of 16 gives 45 to 60.
  bool columnIsLeftEdge;
  std::uint8_t row;
  // Zero asks for up to ten rows. Either way, fewer are shown when there are fewer items or too
  // little room below.
  std::uint8_t visibleRows;
  // Zero takes the longest item plus one, so 9 gives 10. The width is held to 74, which fills the
  // screen.
  std::uint8_t itemWidth;
  int longest;
  int count;
  // The box is 6 columns wider and 2 rows taller than the item area: width 10 and 4 rows give
  // columns 32 to 47 and rows 7 to 12.
  PickerGeometry expected;
};

class GeometryTable : public ::testing::TestWithParam<GeometryCase> {};

// Compares field by field, so a failure shows which edge is off.
TEST_P(GeometryTable, PlacesTheBox) {
  const GeometryCase& c = GetParam();
  PickerSettings s;
  s.column = c.column;
  s.columnIsLeftEdge = c.columnIsLeftEdge;
  s.row = c.row;
  s.visibleRows = c.visibleRows;
  s.itemWidth = c.itemWidth;
  const PickerGeometry g = ComputePickerGeometry(s, c.longest, c.count);
  const PickerGeometry& e = c.expected;
  EXPECT_EQ(g.x1, e.x1) << c.name;
  EXPECT_EQ(g.y1, e.y1) << c.name;
  EXPECT_EQ(g.x2, e.x2) << c.name;
  EXPECT_EQ(g.y2, e.y2) << c.name;
  EXPECT_EQ(g.width, e.width) << c.name;
  EXPECT_EQ(g.rows, e.rows) << c.name;
  EXPECT_EQ(g.scrolling, e.scrolling) << c.name;
  // These limits hold for each case whatever its expected values say, so a mistaken table row
  // cannot accept a box that leaves the screen.
  EXPECT_GE(g.x1, 1);
  EXPECT_LE(g.x2, 80);
  EXPECT_LE(g.y2, 25);
}

//                                     x1  y1  x2  y2  width rows scrolling
INSTANTIATE_TEST_SUITE_P(
    Placements, GeometryTable,
    ::testing::Values(
        GeometryCase{"Defaults4Items", 0, true, 0, 0, 0, 9, 4, {32, 7, 47, 12, 10, 4, false}},
        GeometryCase{"Defaults12Items", 0, true, 0, 0, 0, 9, 12, {32, 7, 47, 18, 10, 10, true}},
        GeometryCase{"Width50Centred", 0, true, 0, 0, 0, 50, 12, {11, 7, 67, 18, 51, 10, true}},
        GeometryCase{"Row20CutsToFour", 0, true, 20, 0, 0, 9, 12, {32, 20, 47, 25, 10, 4, true}},
        GeometryCase{
            "Row20CutsEvenAllFitting", 0, true, 20, 0, 0, 9, 10, {32, 20, 47, 25, 10, 4, true}},
        GeometryCase{"LeftEdge", 5, true, 3, 0, 0, 9, 4, {5, 3, 20, 8, 10, 4, false}},
        GeometryCase{"RightEdge", 60, false, 0, 0, 0, 9, 4, {45, 7, 60, 12, 10, 4, false}},
        GeometryCase{"FixedWidthAndRows", 0, true, 0, 3, 20, 9, 12, {27, 7, 52, 11, 20, 3, true}},
        // Boxes the settings would put off screen are held on it.
        GeometryCase{"LeftEdgeTooFarRight", 70, true, 0, 0, 0, 9, 4, {65, 7, 80, 12, 10, 4, false}},
        GeometryCase{"RightEdgeTooFarLeft", 5, false, 0, 0, 0, 9, 4, {1, 7, 16, 12, 10, 4, false}},
        GeometryCase{
            "WidestItemsFitTheScreen", 0, true, 0, 0, 0, 80, 4, {1, 7, 80, 12, 74, 4, false}},
        GeometryCase{"Width73Centred", 0, true, 0, 0, 73, 9, 4, {1, 7, 79, 12, 73, 4, false}},
        GeometryCase{
            "BottomRowLeavesOneRow", 0, true, 25, 0, 0, 9, 4, {32, 23, 47, 25, 10, 1, true}},
        GeometryCase{"EmptyItems", 0, true, 0, 0, 0, 0, 2, {36, 7, 42, 10, 1, 2, false}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace screen
