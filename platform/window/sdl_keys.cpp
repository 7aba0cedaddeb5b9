// SDL's key codes named for the shared key table: the keypad is the navigation keys while Num
// Lock is off.
#include "platform/window/sdl_keys.h"

namespace platform::window {
namespace {

// Turns an SDL key code and its modifier bits into a key name, then has the shared table translate
// that name. Navigation and editing keys are looked up first, then function keys, then plain
// characters; the keypad lookup depends on Num Lock. A key that fits none of these yields no
// event.
std::optional<NamedKey> NavigationKey(SDL_Keycode key, bool num_lock) {
  switch (key) {
    case SDLK_UP:
      return NamedKey::Up;
    case SDLK_DOWN:
      return NamedKey::Down;
    case SDLK_LEFT:
      return NamedKey::Left;
    case SDLK_RIGHT:
      return NamedKey::Right;
    case SDLK_HOME:
      return NamedKey::Home;
    case SDLK_END:
      return NamedKey::End;
    case SDLK_PAGEUP:
      return NamedKey::PageUp;
    case SDLK_PAGEDOWN:
      return NamedKey::PageDown;
    case SDLK_INSERT:
      return NamedKey::Insert;
    case SDLK_DELETE:
      return NamedKey::Delete;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return NamedKey::Enter;
    case SDLK_ESCAPE:
      return NamedKey::Escape;
    case SDLK_BACKSPACE:
      return NamedKey::Backspace;
    case SDLK_TAB:
      return NamedKey::Tab;
    default:
      break;
  }
  // The keys above, keypad Enter included, have already been matched, so Num Lock changes only the
  // keypad's digits and period.
  if (num_lock) return std::nullopt;  // the keypad types digits
  switch (key) {
    case SDLK_KP_8:
      return NamedKey::Up;
    case SDLK_KP_2:
      return NamedKey::Down;
    case SDLK_KP_4:
      return NamedKey::Left;
    case SDLK_KP_6:
      return NamedKey::Right;
    case SDLK_KP_7:
      return NamedKey::Home;
    case SDLK_KP_1:
      return NamedKey::End;
    case SDLK_KP_9:
      return NamedKey::PageUp;
    case SDLK_KP_3:
      return NamedKey::PageDown;
    case SDLK_KP_0:
      return NamedKey::Insert;
    case SDLK_KP_PERIOD:
      return NamedKey::Delete;
    default:
      return std::nullopt;
  }
}

}  // namespace

// Navigation has to be tested before the character range: Enter (13), Escape (27) and Delete (127)
// also lie below 128 and would otherwise pass as characters.
KeyPress TranslateKeyPress(SDL_Keycode key, std::uint16_t modifiers) {
  const KeyModifiers held{.shift = (modifiers & KMOD_SHIFT) != 0,
                          .ctrl = (modifiers & KMOD_CTRL) != 0,
                          .alt = (modifiers & KMOD_LALT) != 0};
  KeyName name;
  if (const auto navigation = NavigationKey(key, (modifiers & KMOD_NUM) != 0)) {
    name.key = *navigation;
  } else if (key >= SDLK_F1 && key <= SDLK_F12) {
    name.key = NamedKey::Function;
    // SDL numbers F1 to F12 consecutively, so F10 gives 9 + 1 = 10.
    name.function_number = static_cast<int>(key - SDLK_F1) + 1;
  } else if (key > 0 && key < 128) {
    // SDL's code names the key without Shift: the A key gives 'a' either way, and Shift travels
    // separately in held.
    name.character = static_cast<char>(key);
  } else {
    // Keypad digits under Num Lock end here, since their codes lie above 127. Without Ctrl or Alt
    // their text is not marked to be swallowed, so it can still arrive as text input.
    return KeyPress{.event = std::nullopt, .swallows_text = held.ctrl || held.alt};
  }
  return TranslateKey(name, held);
}

}  // namespace platform::window
