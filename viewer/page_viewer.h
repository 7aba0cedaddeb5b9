// The page viewer: a scrolling window of up to 24 chapter lines on rows 1-24, the status line
// on row 25, and the key loop that reaches find, go to line, help, hypertext and printing.
#pragma once

#include "viewer/viewer_state.h"

namespace app {
struct Program;
}

namespace viewer {

// Shows the open chapter (program.book) until the reader leaves, then records the bookmark.
void ViewChapter(app::Program& program);

// Draws chapter line `line` on row line - topLine + 1 with its marks, and records its hyperword.
void DrawLine(app::Program& program, ViewerState& state, int line);

}  // namespace viewer
