// The bookmark table (one remembered top line per chapter), its file in the current directory,
// and the resume prompt at viewer entry.
#pragma once

#include "viewer/viewer_state.h"

namespace app {
struct Program;
}

namespace viewer {

// Takes the zeroed table, builds BookmarkFileName and reads the file's first 500 bytes if it
// exists.
void LoadBookmarks(app::Program& program);
// Writes the whole table so the file always holds either the old or the new table.
void SaveBookmarks(app::Program& program);
// Gives the table back to the heap (shutdown).
void ReleaseBookmarks(app::Program& program);
// Asks whether to resume at the current chapter's remembered line; Y sets topLine to it.
void AskResume(app::Program& program, ViewerState& state);

}  // namespace viewer
