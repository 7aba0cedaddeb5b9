// Where the text-mode picture sits in windows of every shape, the size the window opens at, and
// the cell under the pointer.
#include "platform/window/screen_fit.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace platform::window {
namespace {

TEST(ScreenFit, ThePictureIsTheLargestCentredFourToThreeRectangle) {
  struct Case {
    int width, height;
    Viewport expected;
  };
  const std::vector<Case> cases = {
      {800, 600, {0, 0, 800, 600}},
      {1200, 600, {200, 0, 800, 600}},
      {800, 900, {0, 150, 800, 600}},
      {1067, 800, {0, 0, 1067, 800}},
      {1066, 800, {0, 0, 1066, 799}},
      {1, 1, {0, 0, 1, 0}},
      {0, 600, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitFourThree(c.width, c.height), c.expected) << c.width << " x " << c.height;
  }
}

TEST(ScreenFit, TheWindowOpensAtTheLargestWholeScaleOfFourHundredLinesThatFits) {
  struct Case {
    int usable_width, usable_height;
    WindowSize expected;
  };
  const std::vector<Case> cases = {
      {1920, 1050, {1067, 800}},   // a full HD screen with a panel: twice the lines
      {2560, 1400, {1600, 1200}},  // three times
      {3840, 2100, {2667, 2000}},  // five times
      {1000, 1050, {534, 400}},    // too narrow for twice
      {640, 360, {534, 400}},      // never below once
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpeningSize(c.usable_width, c.usable_height, 400), c.expected)
        << c.usable_width << " x " << c.usable_height;
  }
}

TEST(ScreenFit, ThePointerIsOverTheCellItsPixelsShowAndHeldOnTheScreenOutsideThePicture) {
  struct Case {
    int x, y, window_width, window_height, cell_width;
    std::pair<int, int> expected;
  };
  const std::vector<Case> cases = {
      {0, 0, 720, 540, 9, {1, 1}},        // the picture's first pixel
      {719, 539, 720, 540, 9, {80, 25}},  // and its last
      {9, 22, 720, 540, 9, {2, 2}},       // the next cell: 9 pixels across, 16 of 400 lines down
      {8, 24, 640, 480, 8, {2, 2}},       // or 8 across
      {100, 300, 1200, 600, 9, {1, 13}},  // on the left border: the first column
      {-50, 9000, 800, 600, 9, {1, 25}},  // a held pointer far outside the window
      {5, 5, 1, 1, 9, {1, 1}},            // a window with no room for the picture
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellAtPoint(c.x, c.y, c.window_width, c.window_height, c.cell_width), c.expected)
        << c.x << "," << c.y << " in " << c.window_width << " x " << c.window_height;
  }
}

}  // namespace
}  // namespace platform::window
