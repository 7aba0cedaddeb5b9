// The key table of the window: navigation and function keys (the keypad's too while Num Lock
// is off), Enter, Esc, Backspace, Tab, Alt with letters and digits, and Ctrl with letters.
#include "platform/window/sdl_keys.h"

#include "platform/cp437.h"
#include "platform/dos_keys.h"

namespace platform::window {
namespace {

std::optional<ScanSet> NavigationKey(SDL_Keycode key, bool num_lock) {
  switch (key) {
    case SDLK_UP:
      return keys::kUp;
    case SDLK_DOWN:
      return keys::kDown;
    case SDLK_LEFT:
      return keys::kLeft;
    case SDLK_RIGHT:
      return keys::kRight;
    case SDLK_HOME:
      return keys::kHome;
    case SDLK_END:
      return keys::kEnd;
    case SDLK_PAGEUP:
      return keys::kPgUp;
    case SDLK_PAGEDOWN:
      return keys::kPgDn;
    case SDLK_INSERT:
      return keys::kInsert;
    case SDLK_DELETE:
      return keys::kDelete;
    default:
      break;
  }
  if (num_lock) return std::nullopt;  // the keypad types digits
  switch (key) {
    case SDLK_KP_8:
      return keys::kUp;
    case SDLK_KP_2:
      return keys::kDown;
    case SDLK_KP_4:
      return keys::kLeft;
    case SDLK_KP_6:
      return keys::kRight;
    case SDLK_KP_7:
      return keys::kHome;
    case SDLK_KP_1:
      return keys::kEnd;
    case SDLK_KP_9:
      return keys::kPgUp;
    case SDLK_KP_3:
      return keys::kPgDn;
    case SDLK_KP_0:
      return keys::kInsert;
    case SDLK_KP_PERIOD:
      return keys::kDelete;
    default:
      return std::nullopt;
  }
}

std::optional<int> FunctionNumber(SDL_Keycode key) {
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<int>(key - SDLK_F1) + 1;
  return std::nullopt;
}

}  // namespace

KeyPress TranslateKeyPress(SDL_Keycode key, std::uint16_t modifiers) {
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_LALT) != 0;
  const bool num_lock = (modifiers & KMOD_NUM) != 0;
  KeyPress press;
  press.swallows_text = ctrl || alt;

  std::optional<ScanSet> set = NavigationKey(key, num_lock);
  if (!set) {
    if (const auto n = FunctionNumber(key)) set = FunctionKey(*n);
  }
  if (set) {
    if (const std::uint8_t scan = ScanWith(*set, shift, alt, ctrl); scan != 0) {
      press.event = InputEvent::Extended(scan);
    }
    return press;
  }
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      press.event = InputEvent::Key(13);
      return press;
    case SDLK_ESCAPE:
      press.event = InputEvent::Key(27);
      return press;
    case SDLK_BACKSPACE:
      press.event = InputEvent::Key(8);
      return press;
    case SDLK_TAB:
      press.event = shift ? InputEvent::Extended(keys::kShiftTabScan) : InputEvent::Key(9);
      return press;
    default:
      break;
  }
  if (key > 0 && key < 128) {
    const char c = static_cast<char>(key);
    if (alt) {
      if (const auto scan = AltScan(c)) press.event = InputEvent::Extended(*scan);
    } else if (ctrl && c >= 'a' && c <= 'z') {
      press.event = InputEvent::Key(static_cast<std::uint8_t>(c - 'a' + 1));  // Ctrl-C is 3
    }
  }
  return press;
}

std::vector<InputEvent> TypedKeys(std::string_view utf8) {
  std::vector<InputEvent> keys;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const Utf8Lead lead = DecodeUtf8Lead(static_cast<std::uint8_t>(utf8[at]));
    if (lead.length == 0 || at + lead.length > utf8.size()) break;  // SDL sends whole characters
    char32_t code_point = lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
      code_point = code_point << 6 | (static_cast<std::uint8_t>(utf8[at + i]) & 0x3f);
    }
    at += lead.length;
    if (const auto character = UnicodeToCp437(code_point); character && code_point >= 0x20) {
      keys.push_back(InputEvent::Key(*character));
    }
  }
  return keys;
}

}  // namespace platform::window
