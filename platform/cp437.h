// Code page 437, the character set of the book data and of the text memory, and its mapping to
// Unicode: the one table of the program. Control codes 0-31 and 127 map to their screen glyphs
// (a smiley for 1, arrows for 24-27, a house for 127), as the text memory shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

char32_t Cp437ToUnicode(std::uint8_t character);
// Nothing when the code point has no glyph in code page 437.
std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point);

// Code page 437 bytes as UTF-8 text.
std::string Cp437ToUtf8(std::string_view text);
// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t code_point);

// What a UTF-8 lead byte starts: the sequence's length in bytes (1 to 4) and the value bits the
// lead carries; length 0 for a byte no well-formed sequence starts with (a continuation byte, a
// lead that can only be overlong, or one past Unicode).
struct Utf8Lead {
  std::size_t length = 0;
  char32_t bits = 0;
};
Utf8Lead DecodeUtf8Lead(std::uint8_t lead);
// The next code point of a UTF-8 text at `at`, advancing it; nothing for a malformed sequence
// (an overlong form, a surrogate, a value past Unicode; at then points at the offending byte).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at);

}  // namespace platform
