// The chapter text expansion as the reader first did it, one half-byte at a time: the reference
// the table-driven ExpandText is checked against, byte for byte over the whole line array.
#pragma once

#include <cstdint>
#include <span>

#include "book/chapter_text.h"

namespace test_support {

void ExpandTextNibbleByNibble(book::ChapterText& text, std::span<const std::uint8_t> stream,
                              const book::CodeTable& table);

}  // namespace test_support
