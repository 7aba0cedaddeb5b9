// How one stored chapter line shows on its row, from the line and the chapter's colours: the
// three marks of the book's text (a pair of bars around a hyperword, a tilde-bar for a literal
// bar, backquotes around emphasised text) turned into 80 cells, and the hyperword found. The
// page viewer draws these cells; the book maker's web pages are laid out from them too.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "book/book_state.h"
#include "platform/text_memory.h"

namespace book {

constexpr int kMaxHyperwordSpan = 30;  // a closing bar further away than this is just a bar

struct LaidOutLine {
  std::string text;  // the row's 80 characters
  std::array<std::uint8_t, platform::kColumns> attributes{};
  // The first pair of bars within 30 columns of each other: the word between them (it may be
  // empty) and the screen column of its leading space, where the word shows in the hyperword
  // colours; 0 when the line has none.
  std::string hyperword;
  int hyperColumn = 0;
  // A tilde-bar line shows its text as stored but for the tilde; no other mark counts in it.
  bool literalBar = false;
};

// The line's first 80 characters (padded with spaces), in the text colours; each backquote
// switches emphasis (the emphasis colour) and takes no column, emphasis never carrying past the
// line; the columns the backquotes left are blanks in the text colours.
LaidOutLine LayOutLine(std::string_view stored, const ChapterLook& look);

}  // namespace book
