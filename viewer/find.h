// Find, Find Next and Go to line: the prompts on row 25 and the searches that move the window.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "book/book_state.h"
#include "screen/session.h"
#include "viewer/viewer_state.h"

namespace viewer {

// Prompts "Find : " for findText, then searches the chapter's text from findLine.
void AskFind(screen::Session& session, const book::BookState& book, ViewerState& state);
// Case-insensitive (a-z only) search from findLine to the last line; a hit puts its line at the
// top and marks the match for the next drawing. No hit changes nothing.
void SearchFrom(const book::ChapterText& text, ViewerState& state);
// Prompts "Line # " and moves topLine to a valid number; always asks for a redraw.
void AskGotoLine(screen::Session& session, const book::ChapterSettings& settings,
                 ViewerState& state);

// A go-to reply as a line number: leading blanks, an optional sign, decimal digits or $ and hex
// digits, in 32 bits; the low 16 bits are the result. Anything else is nothing.
std::optional<std::int16_t> LineNumberFromReply(std::string_view reply);

}  // namespace viewer
