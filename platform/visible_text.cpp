// Control characters and stray bytes of outside texts as shell escapes.
#include "platform/visible_text.h"

#include <cstdint>
#include <optional>

#include "platform/cp437.h"

namespace platform {
namespace {

void AppendByteEscape(std::string& out, std::uint8_t byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  // Two digits come out even for a small byte, so 0x01 gives \x01.
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0f];
}

void AppendControl(std::string& out, std::uint8_t byte) {
  static constexpr struct {
    std::uint8_t byte;
    char letter;
  } kNamed[] = {{0x1b, 'e'}, {'\a', 'a'}, {'\b', 'b'}, {'\t', 't'},
                {'\n', 'n'}, {'\v', 'v'}, {'\f', 'f'}, {'\r', 'r'}};
  for (const auto& named : kNamed) {
    if (named.byte == byte) {
      out += '\\';
      out += named.letter;
      return;
    }
  }
  // Controls without a letter of their own end here: NUL becomes \x00, DEL \x7f.
  AppendByteEscape(out, byte);
}

std::string Visible(std::string_view text, bool keep_line_ends) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    if (byte < 0x80) {
      if ((byte < 0x20 && !(keep_line_ends && byte == '\n')) || byte == 0x7f) {
        AppendControl(out, byte);
      } else {
        // A backslash passes undoubled, so text already escaped comes through a second time
        // unchanged.
        out += static_cast<char>(byte);
      }
      ++at;
      continue;
    }
    const std::size_t start = at;
    // On success this moves `at` past the character, so start to at spans its bytes; a stray byte
    // is escaped alone and the scan goes on at the next one.
    const std::optional<char32_t> code_point = NextCodePoint(text, at);
    if (!code_point) {
      AppendByteEscape(out, byte);
      ++at;
    } else if (*code_point <= 0x9f) {
      // U+009B arrives as the bytes C2 9B and leaves as \xc2\x9b, one escape for each byte.
      for (std::size_t i = start; i < at; ++i)
        AppendByteEscape(out, static_cast<std::uint8_t>(text[i]));
    } else {
      out.append(text.substr(start, at - start));
    }
  }
  return out;
}

}  // namespace

std::string VisibleText(std::string_view text) { return Visible(text, false); }

std::string VisibleLines(std::string_view text) { return Visible(text, true); }

// Bytes below 0x80 pass untouched, control characters included, so this does not stand in for
// VisibleText; é (C3 A9) becomes \xc3\xa9.
std::string AsciiEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x80) {
      AppendByteEscape(out, byte);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace platform
