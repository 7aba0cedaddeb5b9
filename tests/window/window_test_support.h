// What the window tests share: a window console on SDL's offscreen driver (a test that cannot
// open one fails and says why), SDL input events put in its queue as a reader's hands would
// make them, and the text-mode picture read back out of the window's pixels.
#pragma once

#include <SDL.h>
#include <sys/types.h>

#include <memory>
#include <ostream>
#include <string>

#include "platform/window/window_console.h"
#include "platform/window/window_machine.h"
#include "sdl_input_events.h"

namespace platform::window {
// A picture in a failure message: its size, not its pixels.
void PrintTo(const Image& image, std::ostream* out);
}  // namespace platform::window

namespace window_test {

// A 4:3 window whose every text-mode pixel covers at least one window pixel.
inline constexpr platform::window::WindowSize kTestWindow{960, 720};

// Opens the window on the offscreen driver; a failed open fails the test with SDL's reason.
std::unique_ptr<platform::Machine> OpenWindowMachine(platform::window::WindowOptions options = {});
platform::window::WindowConsole& WindowOf(platform::Machine& machine);

// The process is gone, or only waits for its parent to take its exit status.
bool ProcessGone(pid_t pid);

// The window coordinates of the middle of a text cell.
SDL_Point CellCentre(platform::window::WindowConsole& console, int column, int row);

// The text-mode picture as the window shows it: each of its pixels read from the first window
// pixel that shows it.
platform::window::Image ShownFrame(platform::window::WindowConsole& console, int cell_width = 9);
// The same from a picture of a whole window.
platform::window::Image FrameOf(const platform::window::Image& window, int cell_width = 9);

// True when the picture shows `text` from (column, row): in every cell the pixels of the
// glyph's set bits share one colour and the others another, unlike it where the glyph has any.
bool PictureShows(const platform::window::Image& frame, const platform::FontPatterns& font,
                  int column, int row, const std::string& text);
// The first row showing `text` anywhere, or 0.
int RowShowing(const platform::window::Image& frame, const platform::FontPatterns& font,
               const std::string& text);

}  // namespace window_test
