// SDL input events put in SDL's queue as a reader's hands would make them, for the window tests
// and the window's benchmark. Each throws std::runtime_error when SDL refuses the event.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace window_test {

void PushKey(SDL_Keycode key, std::uint16_t modifiers = KMOD_NONE);
void PushText(const std::string& utf8);
void PushMouseButton(int x, int y, int button, bool pressed);
void PushMotion(int x, int y);
void PushWheel(int notches);
void PushQuit();

}  // namespace window_test
