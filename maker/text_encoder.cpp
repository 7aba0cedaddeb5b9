// The nibble code of chapter texts: table choice by frequency, escapes and the closing filler.
#include "maker/text_encoder.h"

#include <algorithm>
#include <numeric>

#include "maker/maker_error.h"

namespace maker {

namespace {

constexpr std::uint8_t kEscape = 15;

class NibbleWriter {
 public:
  void Put(std::uint8_t code) {
    if (high_pending_) {
      bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | code);
    } else {
      bytes_.push_back(static_cast<std::uint8_t>(code << 4));
    }
    high_pending_ = !high_pending_;
  }
  bool HalfByteOpen() const { return high_pending_; }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
  bool high_pending_ = false;
};

}  // namespace

EncodedText EncodeText(const std::vector<std::string>& lines) {
  std::array<std::size_t, 256> counts{};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (unsigned char ch : lines[i]) {
      if (ch == kLineEnd) {
        throw MakerError("line " + std::to_string(i + 1) +
                         " holds character 234, which ends a line in a book");
      }
      ++counts[ch];
    }
  }
  counts[kLineEnd] += lines.size();

  // Taking the 15 most frequent characters minimises the stream: each costs one half byte
  // instead of three. Ties go to the lower character so the table is reproducible.
  std::array<std::uint8_t, 256> by_frequency{};
  std::iota(by_frequency.begin(), by_frequency.end(), 0);
  std::stable_sort(by_frequency.begin(), by_frequency.end(),
                   [&](std::uint8_t a, std::uint8_t b) { return counts[a] > counts[b]; });

  EncodedText encoded;
  std::array<int, 256> code_of;
  code_of.fill(-1);
  for (std::size_t k = 0; k < kCodeTableSize; ++k) {
    const std::uint8_t ch = by_frequency[k];
    if (counts[ch] == 0) break;  // unused entries stay 0
    encoded.codeTable[k] = ch;
    code_of[ch] = static_cast<int>(k);
  }

  NibbleWriter writer;
  auto put = [&](std::uint8_t ch) {
    if (code_of[ch] >= 0) {
      writer.Put(static_cast<std::uint8_t>(code_of[ch]));
    } else {
      writer.Put(kEscape);
      writer.Put(ch >> 4);
      writer.Put(ch & 0x0F);
    }
  };
  for (const std::string& line : lines) {
    for (unsigned char ch : line) put(ch);
    put(kLineEnd);
  }
  // The last half byte: a table character that is not the line end lands in the unfinished
  // line behind the last line end, which the reader drops.
  if (writer.HalfByteOpen()) {
    writer.Put(encoded.codeTable[0] == kLineEnd ? 1 : 0);
  }
  encoded.bytes = writer.Take();
  return encoded;
}

}  // namespace maker
