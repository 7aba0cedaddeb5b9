// Row 25 of the page viewer (the status texts and the line counter) and the F1 help box.
#pragma once

#include <string>

#include "book/book_state.h"
#include "screen/session.h"
#include "screen/toolkit.h"
#include "viewer/viewer_state.h"

namespace viewer {

// The three 80-character status texts (code page 437; columns 6-13 are left for the counter).
std::string StatusTextWithoutPrinting();
std::string StatusTextWithPrinting();
std::string SecondStatusText();

// The open chapter's status colours: the status line and the prompts on row 25.
screen::TextAttr StatusColours(const book::ChapterSettings& settings);

// Puts the text that fits the chapter's print switch into slot 1, and the second text into slot
// 2 (every viewer entry).
void FillStatusSlots(const book::ChapterSettings& settings, ViewerState& state);
// M: alternates 1, 2 with printing; stays 1 without.
void AdvanceStatusChoice(const book::ChapterSettings& settings, ViewerState& state);
// Writes the chosen status text at column 1 of row 25.
void WriteStatusText(screen::Session& session, const book::ChapterSettings& settings,
                     const ViewerState& state);
// Writes "top/count" from column 7 of row 25, in the gap every status text leaves for it.
void WriteLineCounter(screen::Session& session, const book::ChapterSettings& settings,
                      const ViewerState& state, int line_count);
// The key list in a double-lined box in the header's help colours; any key or mouse button
// closes it.
void ShowHelp(screen::Session& session, const book::BookHeader& header);

}  // namespace viewer
