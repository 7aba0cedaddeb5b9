// SDL input events for the window tests and the window's benchmark.
#include "sdl_input_events.h"

#include <stdexcept>

namespace window_test {

namespace {

// SDL_PushEvent gives 1 only when the event was queued; 0 means a filter dropped it and a negative
// value is an error, so both throw. SDL copies the event, so callers may change and push the same
// one again.
void Push(SDL_Event& event) {
  if (SDL_PushEvent(&event) != 1) throw std::runtime_error(SDL_GetError());
}

}  // namespace

// Queues the press and then the release. No text event comes with them, so a typed character needs
// PushText as well.
void PushKey(SDL_Keycode key, std::uint16_t modifiers) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = modifiers;
  Push(event);
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  Push(event);
}

void PushText(const std::string& utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // The copy adds no terminator; stopping one byte short of the zeroed buffer keeps one there, and
  // longer text is cut.
  utf8.copy(event.text.text, sizeof event.text.text - 1);
  Push(event);
}

void PushMouseButton(int x, int y, int button, bool pressed) {
  SDL_Event event{};
  event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = static_cast<Uint8>(button);
  event.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  event.button.x = x;
  event.button.y = y;
  Push(event);
}

void PushMotion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  Push(event);
}

void PushWheel(int notches) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = notches;
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  Push(event);
}

void PushQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  Push(event);
}

}  // namespace window_test

