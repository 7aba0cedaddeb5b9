// The browser's key presses (a keyboard event's key and code) as the reader's input: the same
// DOS pairs the window gives, through the shared key table, and typed characters in the
// reader's keyboard layout.
#pragma once

#include <string_view>
#include <vector>

#include "platform/key_mapping.h"
#include "platform/machine.h"

namespace platform::web {

// `key` names the key or the character it types in the layout ("ArrowUp", "F1", "é"); `code`
// names its place on the keyboard ("KeyP"), which Alt and Ctrl go by, as a layout may make
// Alt-P type another character. The events are none, one DOS pair, or the typed keys.
std::vector<InputEvent> BrowserKeyEvents(std::string_view key, std::string_view code,
                                         const KeyModifiers& modifiers);

}  // namespace platform::web
