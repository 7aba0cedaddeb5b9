// Find, Find Next and Go to line: the prompts on row 25 and the searches that move the window.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "viewer/viewer_state.h"

namespace app {
struct Program;
}

namespace viewer {

// Prompts "Find : " for findText, then searches from findLine.
void AskFind(app::Program& program, ViewerState& state);
// Case-insensitive (a-z only) search from findLine to the last line; a hit puts its line at the
// top and marks the match for the next drawing. No hit changes nothing.
void SearchFrom(app::Program& program, ViewerState& state);
// Prompts "Line # " and moves topLine to a valid number; always asks for a redraw.
void AskGotoLine(app::Program& program, ViewerState& state);

// A go-to reply as a line number: leading blanks, an optional sign, decimal digits or $ and hex
// digits, in 32 bits; the low 16 bits are the result. Anything else is nothing.
std::optional<std::int16_t> LineNumberFromReply(std::string_view reply);

}  // namespace viewer
