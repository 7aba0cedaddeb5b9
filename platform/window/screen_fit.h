// Where the text-mode picture goes in the window: the largest 4:3 rectangle that fits, centred,
// with black borders around it (a VGA's 400 lines filled a 4:3 monitor), and the window's
// opening size at a whole multiple of those 400 lines.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/window/text_mode_image.h"

namespace platform::window {

struct Viewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Viewport&) const = default;
};

Viewport FitFourThree(int window_width, int window_height);

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};
// The largest whole multiple (at least 1) of the picture's lines whose 4:3 window fits the
// usable part of the screen.
WindowSize OpeningSize(int usable_width, int usable_height, int frame_height);

// The picture pixel shown at window coordinate `at` along one axis of the viewport (clamped to
// the picture); the same mapping draws the window and places the mouse.
int FrameCoordinate(int at, int viewport_start, int viewport_size, int frame_size);

// The text cell (column 1-80, row 1-25) under window point (x, y) of a window of the given size,
// the picture drawn with cells `cell_width` pixels wide; a point outside the picture takes the
// nearest cell, as the mouse is held on the screen.
std::pair<int, int> CellAtPoint(int x, int y, int window_width, int window_height, int cell_width);

// The whole window: the frame scaled into its viewport (each window pixel takes the frame
// pixel it falls on) and black around it.
Image ScaleToWindow(const Image& frame, int window_width, int window_height);

}  // namespace platform::window
