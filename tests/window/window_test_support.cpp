// The offscreen window and its scripted input for the window tests.
#include "window_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform::window {
// Opens a machine on SDL's offscreen driver and turns what its window shows back into something a
// test can assert on. Cell positions go out to window pixels through CellCentre, and window pixels
// come back as text-mode pixels through FrameOf; both use the FitFourThree viewport, which
// accounts for borders and scaling. Text is then found in such a frame by its glyph bits, whatever
// its colours. PrintTo has to stay in Image's namespace, where gtest finds it, so that a failed
// comparison prints a size.
void PrintTo(const Image& image, std::ostream* out) {
  *out << image.width << " x " << image.height << " picture";
}
}  // namespace platform::window

namespace window_test {

using platform::window::FitFourThree;
using platform::window::FrameCoordinate;
using platform::window::Image;
using platform::window::Viewport;
using platform::window::WindowConsole;

std::unique_ptr<platform::Machine> OpenWindowMachine(platform::window::WindowOptions options) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!options.size) options.size = kTestWindow;
  // Marks the offscreen driver as asked for; the WindowOpen test expects a console on it without
  // this mark to throw.
  options.video_driver_named = true;
  try {
    return platform::window::CreateWindowMachine(platform::Settings{}, options);
  } catch (const std::exception& error) {
    ADD_FAILURE() << "the window tests need SDL2's offscreen video driver (libsdl2-dev): "
                  << error.what();
    throw;
  }
}

// A zombie (state Z) has ended and only waits to be reaped, so it counts as gone, as does a
// process with no readable stat file.
bool ProcessGone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_field;
  std::string name;
  char state = 0;
  return !(stat >> pid_field >> name >> state) || state == 'Z';
}

WindowConsole& WindowOf(platform::Machine& machine) {
  return dynamic_cast<WindowConsole&>(machine.console());
}

// In a 1200 x 600 window the picture is 800 wide from x = 200, so column 1 gives 200 + 1 * 800 /
// 160 = 205 and column 80 gives 995.
SDL_Point CellCentre(WindowConsole& console, int column, int row) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(console.window(), &width, &height);
  const Viewport view = FitFourThree(width, height);
  // The middle of the cell in the picture's units, carried to the window by proportion.
  const int x = view.x + ((column - 1) * 2 + 1) * view.width / (platform::kColumns * 2);
  const int y = view.y + ((row - 1) * 2 + 1) * view.height / (platform::kRows * 2);
  return {x, y};
}

Image ShownFrame(WindowConsole& console, int cell_width) {
  return FrameOf(console.WindowImage(), cell_width);
}

Image FrameOf(const Image& window, int cell_width) {
  const Viewport view = FitFourThree(window.width, window.height);
  const int frame_width = platform::kColumns * cell_width;
  const int frame_height = platform::kRows * platform::kGlyphHeight;
  Image frame(frame_width, frame_height);
  std::vector<int> first_x(frame_width, -1);
  std::vector<int> first_y(frame_height, -1);
  // Going from right to left lets the leftmost window pixel of each frame column be the one kept.
  // Columns that a narrow window drops stay at -1.
  for (int x = view.width - 1; x >= 0; --x) {
    first_x[FrameCoordinate(view.x + x, view.x, view.width, frame_width)] = view.x + x;
  }
  for (int y = view.height - 1; y >= 0; --y) {
    first_y[FrameCoordinate(view.y + y, view.y, view.height, frame_height)] = view.y + y;
  }
  for (int y = 0; y < frame_height; ++y) {
    for (int x = 0; x < frame_width; ++x) {
      // The marker has bits above the 24 of a colour, so it equals no real pixel.
      frame.At(x, y) = first_x[x] < 0 || first_y[y] < 0 ? 0xFF000000u  // shown nowhere
                                                        : window.At(first_x[x], first_y[y]);
    }
  }
  return frame;
}

// Expects nine-pixel cells and leaves the ninth column unchecked. Within each character all set
// bits must share one colour and all clear bits another; the pair may change from one character to
// the next. The text is bytes of the font's code page, and the caller keeps it inside the frame.
bool PictureShows(const Image& frame, const platform::FontPatterns& font, int column, int row,
                  const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto character = static_cast<std::uint8_t>(text[i]);
    const int x0 = (column - 1 + static_cast<int>(i)) * 9;
    const int y0 = (row - 1) * 16;
    std::optional<std::uint32_t> on;
    std::optional<std::uint32_t> off;
    for (int line = 0; line < 16; ++line) {
      for (int x = 0; x < 8; ++x) {
        const bool bit = (font[character * 16 + line] >> (7 - x) & 1) != 0;
        std::optional<std::uint32_t>& colour = bit ? on : off;
        const std::uint32_t pixel = frame.At(x0 + x, y0 + line);
        if (colour && *colour != pixel) return false;
        colour = pixel;
      }
    }
    // A glyph with no set bits, such as a space, has no second colour to compare, so any evenly
    // coloured cell passes.
    if (on && off && *on == *off) return false;
  }
  return true;
}

// Gives the topmost matching row, counted from 1, or 0 for none. Text longer than a row is never
// compared, and empty text matches at row 1.
int RowShowing(const Image& frame, const platform::FontPatterns& font, const std::string& text) {
  for (int row = 1; row <= platform::kRows; ++row) {
    for (int column = 1; column + static_cast<int>(text.size()) - 1 <= platform::kColumns;
         ++column) {
      if (PictureShows(frame, font, column, row, text)) return row;
    }
  }
  return 0;
}

}  // namespace window_test
