// What the window tests share: a window console on SDL's offscreen driver (a test that cannot
// open one fails and says why), SDL input events put in its queue as a reader's hands would
// make them, and the text-mode picture read back out of the window's pixels.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/window/window_console.h"
#include "platform/window/window_machine.h"

namespace window_test {

// A 4:3 window whose every text-mode pixel covers at least one window pixel.
inline constexpr platform::window::WindowSize kTestWindow{960, 720};

// Opens the window on the offscreen driver; a failed open fails the test with SDL's reason.
std::unique_ptr<platform::Machine> OpenWindowMachine(platform::window::WindowOptions options = {});
platform::window::WindowConsole& WindowOf(platform::Machine& machine);

void PushKey(SDL_Keycode key, std::uint16_t modifiers = KMOD_NONE);
void PushText(const std::string& utf8);
void PushMouseButton(int x, int y, int button, bool pressed);
void PushMotion(int x, int y);
void PushWheel(int notches);
void PushQuit();

// The window coordinates of the middle of a text cell.
SDL_Point CellCentre(platform::window::WindowConsole& console, int column, int row);

// The text-mode picture as the window shows it: each of its pixels read from the first window
// pixel that shows it.
platform::window::Image ShownFrame(platform::window::WindowConsole& console, int cell_width = 9);

}  // namespace window_test
