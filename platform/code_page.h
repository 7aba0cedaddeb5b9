// The DOS code pages a book's text can be in: code page 437 (the PC's own, and the default) and
// the national code pages whose upper 128 characters glibc's iconv maps and the console fonts
// draw. The lower 128 characters are those of code page 437 in every code page, the control
// glyphs included. 857, 864 and 869 are left out: iconv leaves some of their bytes unmapped
// (857: 3, 864: 6, 869: 9), and 864's Arabic letters need shaping that cells cannot give.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class CodePage {
 public:
  CodePage(int number, std::string_view language, const std::array<char32_t, 256>& characters);
  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;

  int number() const { return number_; }
  std::string_view language() const { return language_; }  // "Russian", "Greek", ...
  char32_t ToUnicode(std::uint8_t character) const { return characters_[character]; }
  // Nothing when the code point has no character in this code page. Control code points stand
  // for the same byte; the blank is 32, not 0 that shows as one.
  std::optional<std::uint8_t> FromUnicode(char32_t code_point) const;
  std::string ToUtf8(std::string_view text) const;
  // The character a search that ignores case compares by: the capital of a small letter when
  // this code page has it. Code page 437 folds a to z only, as the reader always has.
  std::uint8_t FoldCase(std::uint8_t character) const { return fold_[character]; }

 private:
  int number_;
  std::string_view language_;
  std::array<char32_t, 256> characters_;
  std::array<std::pair<char32_t, std::uint8_t>, 256> by_code_point_;  // sorted for look-ups
  std::array<std::uint8_t, 256> fold_;
};

const CodePage& CodePage437();
// Every code page the reader knows, 437 first.
std::span<const CodePage* const> KnownCodePages();
const CodePage* FindCodePage(int number);
// A code page as the reader or author names it ("866"); nothing for anything else.
const CodePage* ParseCodePage(std::string_view text);
// "437, 737, 775, ..." for messages that say which are known.
std::string KnownCodePageList();

// The capital of a small letter of the scripts the code pages hold (Latin, Greek, Cyrillic);
// any other code point as it is.
char32_t UnicodeCapital(char32_t code_point);

}  // namespace platform
