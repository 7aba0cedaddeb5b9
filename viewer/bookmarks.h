// The bookmark table (one remembered top line per chapter), its file in the current directory,
// and the resume prompt at viewer entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "screen/session.h"
#include "viewer/viewer_state.h"

namespace viewer {

// 250 signed 16-bit top lines, one per chapter, as stored in the bookmark file.
constexpr std::size_t kBookmarkTableBytes = 500;
constexpr int kBookmarkEntries = 250;

struct BookmarkState {
  // 500 bytes from the run-time heap (LoadBookmarks takes it, ReleaseBookmarks gives it back),
  // little-endian like the file, so loading and saving copy it as one record.
  std::byte* BookmarkTable = nullptr;
  // The program's name part plus ".BMK", looked for in the current directory.
  std::string BookmarkFileName;

  // Entry of chapter 1 to 250; 0 (never visited) without a table or outside that range.
  std::int16_t Entry(int chapter) const;
  void SetEntry(int chapter, std::int16_t top_line);
};

// Takes the zeroed table, builds BookmarkFileName from the book file's name part and reads the
// file's first 500 bytes if it exists.
void LoadBookmarks(screen::Session& session, BookmarkState& bookmarks,
                   const std::string& book_path);
// Writes the whole table so the file always holds either the old or the new table.
void SaveBookmarks(screen::Session& session, const BookmarkState& bookmarks);
// Gives the table back to the heap (shutdown).
void ReleaseBookmarks(screen::Session& session, BookmarkState& bookmarks);
// Asks whether to resume at the chapter's remembered line; Y sets topLine to it.
void AskResume(screen::Session& session, std::int16_t remembered, ViewerState& state);

}  // namespace viewer
