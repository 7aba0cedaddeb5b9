// Find, Find Next and Go to line: the prompts on row 25 and the searches that move the window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "book/book_state.h"
#include "platform/code_page.h"
#include "screen/session.h"
#include "viewer/viewer_state.h"

namespace viewer {

// The matching rule of F, which the whole-book search shares: the text is found where each of
// its characters equals the line's once both are case-folded by the code page (code page 437
// folds a to z only). Lines are scanned eight bytes at a time for the first character.
class TextMatcher {
 public:
  explicit TextMatcher(std::string_view wanted,
                       const platform::CodePage& page = platform::CodePage437());
  // Where the text first occurs in `line`; npos when it does not, and always for an empty text.
  std::size_t Find(std::string_view line) const;

 private:
  bool MatchesAt(std::string_view line, std::size_t at) const;

  std::array<std::uint8_t, 256> fold_{};
  std::string wanted_;  // folded
  // Every character that folds to the text's first, when there are at most two; else none.
  std::array<std::uint8_t, 2> firsts_{};
  bool scanFirsts_ = false;
};

// Opens the one-line prompt box on row 25 from column 1 to last_column in `colours` and reads
// the reply (cut to 255 characters).
std::string AskOnStatusRow(screen::Session& session, screen::TextAttr colours, int last_column,
                           const std::string& prompt);

// Prompts "Find : " for findText, then searches the chapter's text from findLine.
void AskFind(screen::Session& session, const book::BookState& book, ViewerState& state);
// A search by the matching rule from findLine to the last line; a hit puts its line at the
// top and marks the match for the next drawing. No hit changes nothing.
void SearchFrom(const book::ChapterText& text, ViewerState& state,
                const platform::CodePage& code_page);
// Prompts "Line # " and moves topLine to a valid number; always asks for a redraw.
void AskGotoLine(screen::Session& session, const book::ChapterSettings& settings,
                 ViewerState& state);

// A go-to reply as a line number: leading blanks, an optional sign, decimal digits or $ and hex
// digits, in 32 bits; the low 16 bits are the result. Anything else is nothing.
std::optional<std::int16_t> LineNumberFromReply(std::string_view reply);

}  // namespace viewer
