// SDL key presses as DOS keyboard pairs, the same the terminal's key decoder gives. Typed
// characters are not taken here: they come as SDL text input, in the reader's keyboard layout.
#pragma once

#include <SDL.h>

#include "platform/key_mapping.h"

namespace platform::window {

using platform::KeyPress;
using platform::TypedKeys;

// Alt is the left Alt key: the right one is AltGr in many layouts and types characters.
KeyPress TranslateKeyPress(SDL_Keycode key, std::uint16_t modifiers);

}  // namespace platform::window
