// Keyboard event names to the shared key table. A key whose name is one character types it,
// unless Alt or Ctrl is held: then its place on the keyboard names it.
#include "platform/web/browser_keys.h"

#include <array>
#include <optional>
#include <utility>

#include "platform/cp437.h"

namespace platform::web {
namespace {

std::optional<KeyName> NamedKeyOf(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, NamedKey>, 14> kNames{{
      {"ArrowUp", NamedKey::Up},
      {"ArrowDown", NamedKey::Down},
      {"ArrowLeft", NamedKey::Left},
      {"ArrowRight", NamedKey::Right},
      {"Home", NamedKey::Home},
      {"End", NamedKey::End},
      {"PageUp", NamedKey::PageUp},
      {"PageDown", NamedKey::PageDown},
      {"Insert", NamedKey::Insert},
      {"Delete", NamedKey::Delete},
      {"Enter", NamedKey::Enter},
      {"Escape", NamedKey::Escape},
      {"Backspace", NamedKey::Backspace},
      {"Tab", NamedKey::Tab},
  }};
  for (const auto& [name, named] : kNames) {
    if (key == name) return KeyName{.key = named};
  }
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    int n = 0;
    for (const char c : key.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12) return KeyName{.key = NamedKey::Function, .function_number = n};
  }
  return std::nullopt;
}

// The character a key of the typing area has unshifted on a US keyboard, from its code.
std::optional<char> CharacterAt(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<char>(code[3] - 'A' + 'a');
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    return code[5];
  }
  if (code == "Minus") return '-';
  if (code == "Equal") return '=';
  return std::nullopt;
}

bool OneCharacter(std::string_view utf8) {
  if (utf8.empty()) return false;
  return DecodeUtf8Lead(static_cast<std::uint8_t>(utf8[0])).length == utf8.size();
}

}  // namespace

std::vector<InputEvent> BrowserKeyEvents(std::string_view key, std::string_view code,
                                         const KeyModifiers& modifiers) {
  std::optional<KeyName> name = NamedKeyOf(key);
  if (!name && OneCharacter(key)) {
    if (!modifiers.ctrl && !modifiers.alt) return TypedKeys(key);
    if (const auto character = CharacterAt(code)) {
      name = KeyName{.character = *character};
    } else if (key.size() == 1) {
      name = KeyName{.character = key[0]};
    }
  }
  if (!name) return {};
  const KeyPress press = TranslateKey(*name, modifiers);
  if (!press.event) return {};
  return {*press.event};
}

}  // namespace platform::web
