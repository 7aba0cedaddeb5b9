// The nibble code of chapter texts: the 15 most frequent characters of a text take half a byte,
// every other character the escape 15 and two halves. Each line is followed by the line end 234.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace maker {

constexpr std::uint8_t kLineEnd = 234;
constexpr std::size_t kCodeTableSize = 15;

using CodeTable = std::array<std::uint8_t, kCodeTableSize>;

struct EncodedText {
  CodeTable codeTable{};
  std::vector<std::uint8_t> bytes;
};

// Lines are code page 437 strings. A line holding 234 cannot be encoded (it would split the line)
// and throws MakerError; lines longer than the reader keeps are encoded as they are.
EncodedText EncodeText(const std::vector<std::string>& lines);

}  // namespace maker
