// A key press as the front ends with a keyboard of their own (the window, the browser) name it,
// turned into the DOS keyboard pair the terminal's key decoder gives for the same key; and the
// characters they type, in the reader's own keyboard layout, as code page 437 keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace platform {

enum class NamedKey : std::uint8_t {
  Character,  // a key of the typing area, named by the character it has unshifted
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  Function,  // F1 to F12
  Enter, Escape, Backspace, Tab,
};

struct KeyName {
  NamedKey key = NamedKey::Character;
  char character = 0;       // Character: its ASCII character (letters in either case)
  int function_number = 0;  // Function: 1 to 12
};

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;  // the left Alt: the right one is AltGr in many layouts and types characters
};

struct KeyPress {
  std::optional<InputEvent> event;  // the DOS pair, when the key gives one
  // The character this press would type is not typed text (Alt-P would also type "p").
  bool swallows_text = false;
};

KeyPress TranslateKey(const KeyName& name, const KeyModifiers& modifiers);

// The keys typed text gives: its printable characters that the code page has, in order (the
// keys of control codes come as key presses); decoding stops at a broken character.
std::vector<InputEvent> TypedKeys(std::string_view utf8,
                                  const CodePage& code_page = CodePage437());

}  // namespace platform
