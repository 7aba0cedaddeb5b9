// The bookmark table (one remembered top line per chapter), its file, and the resume prompt at
// viewer entry. The file is kept where the reader can always write it: a per-user store, or
// NAME.BMK in the current directory where that file exists already or EBOOK_BOOKMARKS says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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
  // The bookmark file's path; a bare NAME.BMK is looked for in the current directory.
  std::string BookmarkFileName;
  // The chapter on screen whose place is kept at leaving (0: none), with its top line as last
  // drawn: every other end of the program keeps it too.
  int openChapter = 0;
  std::int16_t openTopLine = 0;

  // Entry of chapter 1 to 250; 0 (never visited) without a table or outside that range.
  std::int16_t Entry(int chapter) const;
  void SetEntry(int chapter, std::int16_t top_line);
};

// What tells one book file from another of the same name: its path as given (made absolute),
// its size and its stored self-check sum.
struct BookIdentity {
  std::string path;
  std::uint32_t size = 0;
  std::uint32_t storedSum = 0;
};

// The settings that choose the bookmark file.
struct BookmarkSettings {
  std::optional<std::string> bookmarks;  // EBOOK_BOOKMARKS: the directory of every place
  std::optional<std::string> stateHome;  // XDG_STATE_HOME
  std::optional<std::string> home;       // HOME
};

// Where the book's places are kept: NAME.BMK in EBOOK_BOOKMARKS's directory when it is set
// ("." the current directory); NAME.BMK in the current directory when the file is there
// already; else NAME-DIGEST.BMK in the store, $XDG_STATE_HOME/ebook or ~/.local/state/ebook;
// without either, the current directory.
std::string ChooseBookmarkFile(const std::string& name_part, const BookIdentity& book,
                               const BookmarkSettings& settings, bool file_in_current_directory);
// The short digest that keeps two books of one name apart in the store: 8 hex digits.
std::string BookDigest(const BookIdentity& book);

// Takes the zeroed table, chooses the bookmark file and reads its first 500 bytes if it exists,
// and keeps the open chapter's place at every end of the program from now on.
void LoadBookmarks(screen::Session& session, BookmarkState& bookmarks, const BookIdentity& book);
// Writes the whole table so the file always holds either the old or the new table: 0, or the
// DOS error that kept it from being written (the reader goes on; the caller says so).
int SaveBookmarks(screen::Session& session, const BookmarkState& bookmarks);
// The chapter's place stored and saved; a failed save said in the message bar.
void KeepPlace(screen::Session& session, BookmarkState& bookmarks, int chapter,
               std::int16_t top_line);
// Gives the table back to the heap (shutdown).
void ReleaseBookmarks(screen::Session& session, BookmarkState& bookmarks);
// Asks whether to resume at the chapter's remembered line; Y sets topLine to it.
void AskResume(screen::Session& session, std::int16_t remembered, ViewerState& state);

}  // namespace viewer
