// Fitting the text-mode picture to the window, by pure arithmetic the tests can table.
#include "platform/window/screen_fit.h"

#include <algorithm>
#include <vector>

namespace platform::window {

// Maps between window pixels and picture pixels in integer arithmetic. The viewport found here is
// the base for both drawing and mouse lookup, which share one coordinate mapping and so agree on
// which pixel lies where. Full width is tried first, and full height when that is too tall: a 1000
// x 600 window would need 750 lines, so it gets 800 x 600 at x = 100. A window without area gives
// an empty viewport.
Viewport FitFourThree(int window_width, int window_height) {
  if (window_width <= 0 || window_height <= 0) return {};
  int width = window_width;
  int height = window_width * 3 / 4;
  if (height > window_height) {
    height = window_height;
    width = window_height * 4 / 3;
  }
  return {(window_width - width) / 2, (window_height - height) / 2, width, height};
}

// Scale 1 is returned even when it does not fit. With 400 lines and 1920 x 1040 usable, scale 2
// fits and 3 needs 1200 lines, giving 1067 x 800; a width of 1066 would fit only 799 lines.
WindowSize OpeningSize(int usable_width, int usable_height, int frame_height) {
  // Rounded up, so that the 4:3 picture takes every line of the window.
  const auto width_for = [](int height) { return (height * 4 + 2) / 3; };
  int scale = 1;
  while ((scale + 1) * frame_height <= usable_height &&
         width_for((scale + 1) * frame_height) <= usable_width) {
    ++scale;
  }
  return {width_for(scale * frame_height), scale * frame_height};
}

int FrameCoordinate(int at, int viewport_start, int viewport_size, int frame_size) {
  if (viewport_size <= 0) return 0;
  // The offset ends at viewport_size - 1, which keeps the result below frame_size; the wider type
  // keeps the product from overflowing.
  const long long offset = std::clamp(at - viewport_start, 0, viewport_size - 1);
  return static_cast<int>(offset * frame_size / viewport_size);
}

// In a 1000 x 600 window with 9-pixel cells, point (500, 300) falls on picture pixel (360, 200),
// which is column 41, row 13.
std::pair<int, int> CellAtPoint(int x, int y, int window_width, int window_height, int cell_width) {
  const Viewport view = FitFourThree(window_width, window_height);
  const int frame_x = FrameCoordinate(x, view.x, view.width, kColumns * cell_width);
  const int frame_y = FrameCoordinate(y, view.y, view.height, kRows * kGlyphHeight);
  return {frame_x / cell_width + 1, frame_y / kGlyphHeight + 1};
}

Image ScaleToWindow(const Image& frame, int window_width, int window_height) {
  Image window(std::max(window_width, 0), std::max(window_height, 0));
  const Viewport view = FitFourThree(window.width, window.height);
  // A window one pixel wide has a viewport of height 0, so there is no pixel to address below.
  if (view.width == 0 || view.height == 0) return window;
  // The column mapping is the same for every line, so it is worked out once.
  std::vector<int> source_x(static_cast<std::size_t>(view.width));
  for (int x = 0; x < view.width; ++x) {
    source_x[x] = FrameCoordinate(view.x + x, view.x, view.width, frame.width);
  }
  for (int y = 0; y < view.height; ++y) {
    const int fy = FrameCoordinate(view.y + y, view.y, view.height, frame.height);
    const std::uint32_t* from = &frame.pixels[static_cast<std::size_t>(fy) * frame.width];
    std::uint32_t* to = &window.At(view.x, view.y + y);
    for (int x = 0; x < view.width; ++x) to[x] = from[source_x[x]];
  }
  return window;
}

}  // namespace platform::window
