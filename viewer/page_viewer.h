// The page viewer: a scrolling window of up to 24 chapter lines on rows 1-24, the status line
// on row 25, and the key loop that reaches find, go to line, help, hypertext and printing.
#pragma once

#include "book/book_state.h"
#include "exec/exec_state.h"
#include "screen/picker_settings.h"
#include "screen/session.h"
#include "viewer/book_search.h"
#include "viewer/bookmarks.h"
#include "viewer/dictionary.h"
#include "viewer/viewer_state.h"

namespace viewer {

// Shows the open chapter of `book` until the reader leaves, then records its bookmark. The
// hypertext look-up reads the dictionary and the list picker's settings. With `start_at` the
// chapter opens at that match as F shows it, without the resume question; the whole-book search
// opens a chapter's match through open_match.
void ViewChapter(screen::Session& session, const book::BookState& book, BookmarkState& bookmarks,
                 DictionaryState& dictionary, screen::PickerState& picker,
                 exec::CommandRunnerState& commands, const OpenMatch& open_match,
                 const MatchPlace* start_at = nullptr);

// Draws chapter line `line` on row line - topLine + 1 with its marks, and records its hyperword.
void DrawLine(screen::Session& session, const book::BookState& book, ViewerState& state, int line);

}  // namespace viewer
