// Tests of the list picker's moves: keys, letter jumps and keeping the highlight in view.
#include "screen/picker_movement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace screen {

// Failing cases name the view, not its bytes.
void PrintTo(const PickerView& v, std::ostream* os) {
  *os << "{selection " << v.selection << ", top " << v.top << "}";
}

namespace {

namespace k = screen::key;

// One key press and the view it must lead to. Items count from 1, and top is the item shown in the
// first row.
struct MoveCase {
  const char* name;
  PickerView from;
  // Rows shown at once. When count is larger, the list scrolls; when it is not, top stays 1.
  int rows;
  int count;
  screen::KeyCode key;
  PickerView to;
};

// Adds nothing to the base class and just gives the table its own suite name.
class MovementTable : public ::testing::TestWithParam<MoveCase> {};

// Up and Down wrap around when all items fit, but the mouse moves and scrolling lists stop at the
// ends. A page key moves selection and top together by the number of rows, each held within its
// range: with 5 rows of 30, PgDn takes {22, 21} to {27, 26}, where 30 - 5 + 1 = 26 is the last
// possible top.
TEST_P(MovementTable, MovesAsTheKeyTableSays) {
  const MoveCase& c = GetParam();
  // No capitals are given, so a letter such as 'x' finds no item to jump to and must leave the
  // view as it was.
  EXPECT_EQ(ApplyPickerKey(c.from, c.rows, c.count, c.key, {}), c.to) << c.name;
}

// Four items fit (no scrolling); twelve items in ten rows scroll.
INSTANTIATE_TEST_SUITE_P(
    Keys, MovementTable,
    ::testing::Values(MoveCase{"DownStep", {1, 1}, 4, 4, k::kDown, {2, 1}},
                      MoveCase{"DownWrapsWhenAllFit", {4, 1}, 4, 4, k::kDown, {1, 1}},
                      MoveCase{"UpWrapsWhenAllFit", {1, 1}, 4, 4, k::kUp, {4, 1}},
                      MoveCase{"MouseDownNeverWraps", {4, 1}, 4, 4, k::kMouseDown, {4, 1}},
                      MoveCase{"MouseUpNeverWraps", {1, 1}, 4, 4, k::kMouseUp, {1, 1}},
                      MoveCase{"MouseDownStep", {2, 1}, 4, 4, k::kMouseDown, {3, 1}},
                      MoveCase{"DownOffWindowScrolls", {10, 1}, 10, 12, k::kDown, {11, 2}},
                      MoveCase{
                          "MouseDownOffWindowScrolls", {10, 1}, 10, 12, k::kMouseDown, {11, 2}},
                      MoveCase{"DownInsideWindow", {5, 2}, 10, 12, k::kDown, {6, 2}},
                      MoveCase{"DownOnLastOfScrollingStays", {12, 3}, 10, 12, k::kDown, {12, 3}},
                      MoveCase{"UpOnFirstOfScrollingStays", {1, 1}, 10, 12, k::kUp, {1, 1}},
                      MoveCase{"UpOffWindowScrolls", {3, 3}, 10, 12, k::kUp, {2, 2}},
                      MoveCase{"MouseUpOffWindowScrolls", {3, 3}, 10, 12, k::kMouseUp, {2, 2}},
                      MoveCase{"HomeFromMiddle", {8, 3}, 10, 12, k::kHome, {1, 1}},
                      MoveCase{"HomeOnFirstNothing", {1, 1}, 10, 12, k::kHome, {1, 1}},
                      MoveCase{"EndShowsLastPage", {1, 1}, 10, 12, k::kEnd, {12, 3}},
                      MoveCase{"EndWhenAllFit", {2, 1}, 4, 4, k::kEnd, {4, 1}},
                      MoveCase{"EndOnLastNothing", {12, 3}, 10, 12, k::kEnd, {12, 3}},
                      MoveCase{"PgDnFromFirst", {1, 1}, 10, 12, k::kPgDn, {11, 3}},
                      MoveCase{"PgDnAgainToLast", {11, 3}, 10, 12, k::kPgDn, {12, 3}},
                      MoveCase{"PgDnFullPage", {2, 1}, 5, 30, k::kPgDn, {7, 6}},
                      MoveCase{"PgDnNearEnd", {17, 16}, 5, 30, k::kPgDn, {22, 21}},
                      MoveCase{"PgDnTopClampedToLastPage", {22, 21}, 5, 30, k::kPgDn, {27, 26}},
                      MoveCase{"PgDnWhenAllFit", {2, 1}, 4, 4, k::kPgDn, {4, 1}},
                      MoveCase{"PgUpFromFiveTopThree", {5, 3}, 10, 12, k::kPgUp, {1, 1}},
                      MoveCase{"PgUpFullPage", {22, 21}, 5, 30, k::kPgUp, {17, 16}},
                      MoveCase{"PgUpTopToOne", {8, 4}, 5, 30, k::kPgUp, {3, 1}},
                      MoveCase{"PgUpWhenAllFit", {3, 1}, 4, 4, k::kPgUp, {1, 1}},
                      MoveCase{"OneItemDownWrapsToItself", {1, 1}, 1, 1, k::kDown, {1, 1}},
                      MoveCase{"OtherKeyNothing", {3, 1}, 4, 4, 'x', {3, 1}},
                      MoveCase{"EnterNothing", {3, 1}, 4, 4, k::kEnter, {3, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// One letter press on the fixed list below. The number of rows and items is the same for each
// case, so it is not part of the struct.
struct JumpCase {
  const char* name;
  PickerView from;
  screen::KeyCode letter;
  PickerView to;
};

class LetterJumpTable : public ::testing::TestWithParam<JumpCase> {};

// Twelve items in ten rows; first capitals by item: A B 0 C A D E F G H I A.
TEST_P(LetterJumpTable, JumpsToTheNextItemWithThatCapital) {
  // Entry 0 belongs to item 1, so a position found here is one less than the item number. A zero
  // marks an item without a capital, and the length must match the count of 12 passed below.
  const std::vector<std::uint8_t> capitals = {'A', 'B', 0,   'C', 'A', 'D',
                                              'E', 'F', 'G', 'H', 'I', 'A'};
  const JumpCase& c = GetParam();
  // The search begins behind the selected item and wraps around, so 'A' goes from 1 to 5, then to
  // 12, then back to 1.
  EXPECT_EQ(ApplyPickerKey(c.from, 10, 12, c.letter, capitals), c.to) << c.name;
}

// A target already in the window leaves top alone. A hidden one becomes the top row, held to the
// last page at 12 - 10 + 1 = 3: 'I' from the first item gives {11, 3}, where a single step down
// would have scrolled by just one row. A letter that no other item has ends on the selected item
// again.
INSTANTIATE_TEST_SUITE_P(Letters, LetterJumpTable,
                         ::testing::Values(JumpCase{"NextVisible", {1, 1}, 'A', {5, 1}},
                                           JumpCase{"FromLastVisibleMatch", {5, 1}, 'A', {12, 3}},
                                           JumpCase{"WrapsToStart", {12, 3}, 'A', {1, 1}},
                                           JumpCase{"WrapsAndVisible", {11, 2}, 'B', {2, 2}},
                                           JumpCase{"OnlySelectedHasIt", {4, 1}, 'C', {4, 1}},
                                           JumpCase{"NoItemHasIt", {4, 1}, 'Z', {4, 1}},
                                           JumpCase{"HiddenBelowTopIsTarget", {1, 1}, 'I', {11, 3}},
                                           JumpCase{
                                               "HiddenAboveShownFromTarget", {12, 3}, 'B', {2, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

// FitView must turn any starting values into a selection from 1 to count and a top that shows it
// without leaving rows blank below the last item.
TEST(FitView, BringsAnyRequestOntoAVisibleRow) {
  EXPECT_EQ(FitView({1, 1}, 10, 12), (PickerView{1, 1}));
  // Ten rows that end with item 12 begin at 12 - 10 + 1 = 3.
  EXPECT_EQ(FitView({12, 1}, 10, 12), (PickerView{12, 3}));  // selection below the window
  // Holding top to the last page, 3, is not enough, as item 2 would still lie above the window, so
  // top goes on up to 2.
  EXPECT_EQ(FitView({2, 9}, 10, 12), (PickerView{2, 2}));    // top beyond the last page
  EXPECT_EQ(FitView({0, 0}, 4, 4), (PickerView{1, 1}));      // zeros from a first call
  // The selection comes down to 7 first, and the top follows from that: four rows ending at 7
  // begin at 4.
  EXPECT_EQ(FitView({200, 1}, 4, 7), (PickerView{7, 4}));    // beyond the count
}

}  // namespace
}  // namespace screen
