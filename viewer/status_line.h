// Row 25 of the page viewer (the status texts and the line counter) and the F1 help box.
#pragma once

#include <string>

#include "viewer/viewer_state.h"

namespace app {
struct Program;
}

namespace viewer {

// The three 80-character status texts (code page 437; columns 6-13 are left for the counter).
std::string StatusTextWithoutPrinting();
std::string StatusTextWithPrinting();
std::string SecondStatusText();

// Puts the text that fits the chapter's print switch into slot 1 (every viewer entry).
void FillStatusSlot1(app::Program& program);
// M: alternates 1, 2 with printing; stays 1 without.
void AdvanceStatusChoice(app::Program& program, ViewerState& state);
// Writes the chosen status text and the line counter "top/count" from column 7.
void WriteStatusLine(app::Program& program, const ViewerState& state);
// The key list in a double-lined box; any key or mouse button closes it.
void ShowHelp(app::Program& program);

}  // namespace viewer
