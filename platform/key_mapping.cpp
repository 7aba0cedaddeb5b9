// The key table the window and the browser share: navigation and function keys, Enter, Esc,
// Backspace, Tab, Alt with letters and digits, and Ctrl with letters.
#include "platform/key_mapping.h"

#include "platform/cp437.h"
#include "platform/dos_keys.h"

namespace platform {
namespace {

// Covers the keys whose scan code depends on the modifiers held. An empty result sends
// TranslateKey on to its second switch, where a function key numbered outside 1 to 12 ends without
// an event.
std::optional<ScanSet> ScanSetOf(const KeyName& name) {
  switch (name.key) {
    case NamedKey::Up:
      return keys::kUp;
    case NamedKey::Down:
      return keys::kDown;
    case NamedKey::Left:
      return keys::kLeft;
    case NamedKey::Right:
      return keys::kRight;
    case NamedKey::Home:
      return keys::kHome;
    case NamedKey::End:
      return keys::kEnd;
    case NamedKey::PageUp:
      return keys::kPgUp;
    case NamedKey::PageDown:
      return keys::kPgDn;
    case NamedKey::Insert:
      return keys::kInsert;
    case NamedKey::Delete:
      return keys::kDelete;
    case NamedKey::Function:
      if (name.function_number >= 1 && name.function_number <= 12) {
        return FunctionKey(name.function_number);
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

KeyPress TranslateKey(const KeyName& name, const KeyModifiers& modifiers) {
  KeyPress press;
  // Set before any return, so a Ctrl or Alt combination that yields no event still keeps its
  // character from being typed.
  press.swallows_text = modifiers.ctrl || modifiers.alt;
  if (const std::optional<ScanSet> set = ScanSetOf(name)) {
    // A scan of 0 means this key has no code with these modifiers. The event then stays empty,
    // rather than becoming an extended key with scan 0.
    if (const std::uint8_t scan = ScanWith(*set, modifiers.shift, modifiers.alt, modifiers.ctrl);
        scan != 0) {
      press.event = InputEvent::Extended(scan);
    }
    return press;
  }
  switch (name.key) {
    case NamedKey::Enter:
      press.event = InputEvent::Key(13);
      return press;
    case NamedKey::Escape:
      press.event = InputEvent::Key(27);
      return press;
    case NamedKey::Backspace:
      press.event = InputEvent::Key(8);
      return press;
    case NamedKey::Tab:
      press.event =
          modifiers.shift ? InputEvent::Extended(keys::kShiftTabScan) : InputEvent::Key(9);
      return press;
    case NamedKey::Character:
      break;
    default:
      return press;
  }
  const char c = name.character;
  // Alt is tested first, so with Ctrl and Alt both held the key counts as an Alt key, and Ctrl is
  // ignored even when AltScan has no code for it.
  if (modifiers.alt) {
    if (const auto scan = AltScan(c)) press.event = InputEvent::Extended(*scan);
  } else if (modifiers.ctrl) {
    // Folding the case makes Ctrl with 'C' or 'c' give the same code: 'c' - 'a' + 1 = 3, which
    // InputCore::Put turns into a break.
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower >= 'a' && lower <= 'z') {
      press.event = InputEvent::Key(static_cast<std::uint8_t>(lower - 'a' + 1));  // Ctrl-C is 3
    }
  }
  return press;
}

std::vector<InputEvent> TypedKeys(std::string_view utf8, const CodePage& code_page) {
  std::vector<InputEvent> keys;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const Utf8Lead lead = DecodeUtf8Lead(static_cast<std::uint8_t>(utf8[at]));
    if (lead.length == 0 || at + lead.length > utf8.size()) break;  // only whole characters come
    char32_t code_point = lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
      // Each continuation byte adds its low six bits: for C3 A9 the lead leaves 3, and 3 << 6 |
      // 0x29 is 0xE9.
      code_point = code_point << 6 | (static_cast<std::uint8_t>(utf8[at + i]) & 0x3f);
    }
    at += lead.length;
    // The position has already moved on, so a character that is dropped here does not stop the
    // ones after it.
    if (const auto character = code_page.FromUnicode(code_point); character && code_point >= 0x20) {
      keys.push_back(InputEvent::Key(*character));
    }
  }
  return keys;
}

}  // namespace platform
