// Helpers for the printing session tests: a chapter's lines expanded as chapter opening expands
// them, the settings of a chapter that allows printing, and bytes as text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "book/book_state.h"
#include "maker/text_encoder.h"

namespace print_test {

struct Chapter {
  explicit Chapter(const std::vector<std::string>& lines)
      : buffer(book::ChapterText::kChapterBufferBytes) {
    text = book::ChapterText(buffer.data(), book::ChapterText::kChapterSlots);
    const maker::EncodedText encoded = maker::EncodeText(lines);
    book::ExpandText(text, encoded.bytes, encoded.codeTable);
  }
  std::vector<std::byte> buffer;
  book::ChapterText text;
};

inline book::ChapterSettings Printable(bool print_enabled = true) {
  book::ChapterSettings settings;
  settings.printEnabled = print_enabled;
  settings.statusFg = 0;
  settings.statusBg = 7;
  return settings;
}

inline std::string Text(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

}  // namespace print_test
