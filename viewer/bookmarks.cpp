// The bookmark table, its file and the resume prompt.
#include "viewer/bookmarks.h"

#include <cstring>

#include "book/little_endian.h"
#include "platform/run_time.h"

namespace viewer {
namespace {

constexpr char kBookmarkExtension[] = ".BMK";
// The new table is written here first and renamed over the bookmark file, so a failed write
// never leaves a cut-short file behind.
constexpr char kTemporaryExtension[] = ".BM$";
constexpr screen::TextAttr kResumeColours{14, 1};
// File systems take names of up to 255 bytes: a longer book name is shortened so that its
// bookmark name, and the new copy's, still fit.
constexpr std::size_t kLongestBookmarkNamePart = 255 - (sizeof(kBookmarkExtension) - 1);

std::string TemporaryName(const std::string& bookmark_name) {
  return bookmark_name.substr(0, bookmark_name.size() - (sizeof(kBookmarkExtension) - 1)) +
         kTemporaryExtension;
}

}  // namespace

std::int16_t BookmarkState::Entry(int chapter) const {
  if (BookmarkTable == nullptr || chapter < 1 || chapter > kBookmarkEntries) return 0;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(BookmarkTable),
                                            kBookmarkTableBytes);
  return static_cast<std::int16_t>(book::Get16(bytes, 2 * (chapter - 1)));
}

void BookmarkState::SetEntry(int chapter, std::int16_t top_line) {
  if (BookmarkTable == nullptr || chapter < 1 || chapter > kBookmarkEntries) return;
  const std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(BookmarkTable),
                                      kBookmarkTableBytes);
  book::Set16(bytes, 2 * (chapter - 1), static_cast<std::uint16_t>(top_line));
}

void LoadBookmarks(screen::Session& session, BookmarkState& bookmarks,
                   const std::string& book_path) {
  auto& run_time = session.run_time;
  bookmarks.BookmarkTable = run_time.Allocate(kBookmarkTableBytes);
  std::memset(bookmarks.BookmarkTable, 0, kBookmarkTableBytes);
  bookmarks.BookmarkFileName =
      screen::ShortenInMiddle(session.toolkit.NamePart(book_path), kLongestBookmarkNamePart) +
      kBookmarkExtension;
  if (!session.toolkit.FileExists(bookmarks.BookmarkFileName)) return;
  // A file shorter than the table is a read error (100); a longer one gives its first 500 bytes.
  const platform::FileHandle file =
      run_time.OpenFile(bookmarks.BookmarkFileName, platform::OpenMode::Read);
  run_time.ReadExact(file, bookmarks.BookmarkTable, kBookmarkTableBytes);
  run_time.CloseFile(file);
}

void SaveBookmarks(screen::Session& session, const BookmarkState& bookmarks) {
  auto& run_time = session.run_time;
  const std::string temporary = TemporaryName(bookmarks.BookmarkFileName);
  const platform::FileHandle file = run_time.CreateFile(temporary);
  bool open = true;
  try {
    run_time.WriteAll(file, bookmarks.BookmarkTable, kBookmarkTableBytes);
    open = false;
    run_time.CloseFile(file);
    run_time.RenameFile(temporary, bookmarks.BookmarkFileName);
  } catch (const platform::ProgramEnd&) {
    // The program ends with its report; the old file stays whole and the new copy goes.
    if (open) session.machine.files().Close(file);
    session.machine.files().Erase(temporary);
    throw;
  }
}

void ReleaseBookmarks(screen::Session& session, BookmarkState& bookmarks) {
  if (bookmarks.BookmarkTable == nullptr) return;
  session.run_time.Release(bookmarks.BookmarkTable, kBookmarkTableBytes);
  bookmarks.BookmarkTable = nullptr;
}

void AskResume(screen::Session& session, std::int16_t remembered, ViewerState& state) {
  auto& toolkit = session.toolkit;
  session.run_time.ClearScreen();
  toolkit.CursorOff();
  toolkit.OpenBox(12, 10, 69, 12, kResumeColours, 2);
  toolkit.WriteAt(14, 11, kResumeColours, "You have already started this Chapter. Resume (y/n) ?");
  for (;;) {
    const screen::KeyCode key = toolkit.ReadKeyCode();
    // Told to end while asking: resume, so leaving stores the remembered place again.
    if (key == 'Y' || key == 'y' || toolkit.TerminateRequested()) {
      state.topLine = remembered;
      break;
    }
    if (key == 'N' || key == 'n') break;
  }
  toolkit.CloseBox();
}

}  // namespace viewer
