// SDL key presses as DOS keyboard pairs, the same the terminal's key decoder gives. Typed
// characters are not taken here: they come as SDL text input, in the reader's keyboard layout.
#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace platform::window {

struct KeyPress {
  std::optional<InputEvent> event;  // the DOS pair, when the key gives one
  // The text input SDL sends for this press is not typed text (Alt-P would also type "p").
  bool swallows_text = false;
};

// Alt is the left Alt key: the right one is AltGr in many layouts and types characters.
KeyPress TranslateKeyPress(SDL_Keycode key, std::uint16_t modifiers);

// The keys SDL's text input types: its printable characters that code page 437 has, in order
// (the keys of control codes come as key presses); decoding stops at a broken character.
std::vector<InputEvent> TypedKeys(std::string_view utf8);

}  // namespace platform::window
