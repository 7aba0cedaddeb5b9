// The bookmark table, its file and the resume prompt.
#include "viewer/bookmarks.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "book/little_endian.h"
#include "integrity/error_report.h"
#include "platform/run_time.h"
#include "screen/message_bar.h"

namespace viewer {
namespace {

constexpr char kBookmarkExtension[] = ".BMK";
// The new table is written here first and renamed over the bookmark file, so a failed write
// never leaves a cut-short file behind.
constexpr char kTemporaryExtension[] = ".BM$";
constexpr char kStoreFolder[] = "ebook";
constexpr char kDefaultStateHome[] = "/.local/state";
constexpr std::size_t kDigestLength = 8;
constexpr screen::TextAttr kResumeColours{14, 1};
// File systems take names of up to 255 bytes: a longer book name is shortened so that its
// bookmark name, and the new copy's, still fit.
constexpr std::size_t kLongestBookmarkName = 255;

std::string TemporaryName(const std::string& bookmark_name) {
  return bookmark_name.substr(0, bookmark_name.size() - (sizeof(kBookmarkExtension) - 1)) +
         kTemporaryExtension;
}

// NAME plus the suffix and ".BMK", the name shortened in the middle to fit.
std::string FileName(const std::string& name_part, const std::string& suffix) {
  const std::size_t room = kLongestBookmarkName - suffix.size() - (sizeof(kBookmarkExtension) - 1);
  return screen::ShortenInMiddle(name_part, room) + suffix + kBookmarkExtension;
}

std::string InDirectory(const std::string& directory, const std::string& name) {
  if (directory == ".") return name;
  const char last = directory.back();
  return last == '/' || last == '\\' ? directory + name : directory + "/" + name;
}

bool Set(const std::optional<std::string>& value) { return value && !value->empty(); }

bool Absolute(const std::string& path) {
  return (!path.empty() && (path[0] == '/' || path[0] == '\\')) ||
         (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/'));
}

// The directory part of a path ("" for a bare name).
std::string DirectoryOf(const std::string& path) {
  const std::size_t end = path.find_last_of("/\\");
  return end == std::string::npos ? std::string() : path.substr(0, end == 0 ? 1 : end);
}

}  // namespace

std::string BookDigest(const BookIdentity& book) {
  // FNV-1a over the path, the size and the sum: stable from run to run and machine to machine.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  const auto add = [&hash](std::uint8_t byte) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  };
  for (const char c : book.path) add(static_cast<std::uint8_t>(c));
  add(0);
  for (int shift = 0; shift < 32; shift += 8) add(static_cast<std::uint8_t>(book.size >> shift));
  for (int shift = 0; shift < 32; shift += 8) {
    add(static_cast<std::uint8_t>(book.storedSum >> shift));
  }
  char digits[kDigestLength + 1];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>((hash >> 32) ^ hash));
  return digits;
}

std::string ChooseBookmarkFile(const std::string& name_part, const BookIdentity& book,
                               const BookmarkSettings& settings, bool file_in_current_directory) {
  const std::string plain = FileName(name_part, "");
  if (Set(settings.bookmarks)) return InDirectory(*settings.bookmarks, plain);
  if (file_in_current_directory) return plain;
  std::string state_home;
  if (Set(settings.stateHome) && Absolute(*settings.stateHome)) {
    state_home = *settings.stateHome;
  } else if (Set(settings.home) && Absolute(*settings.home)) {
    state_home = InDirectory(*settings.home, kDefaultStateHome + 1);
  } else {
    return plain;
  }
  return InDirectory(InDirectory(state_home, kStoreFolder),
                     FileName(name_part, "-" + BookDigest(book)));
}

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

void LoadBookmarks(screen::Session& session, BookmarkState& bookmarks, const BookIdentity& book) {
  auto& run_time = session.run_time;
  bookmarks.BookmarkTable = run_time.Allocate(kBookmarkTableBytes);
  std::memset(bookmarks.BookmarkTable, 0, kBookmarkTableBytes);
  bookmarks.openChapter = 0;

  const platform::Settings& values = session.machine.settings();
  const BookmarkSettings settings{values.bookmarks, values.state_home, values.home};
  BookIdentity absolute = book;
  if (!Absolute(book.path)) {
    const platform::Result<std::string> here = session.machine.files().CurrentDirectory();
    if (here.ok()) absolute.path = InDirectory(here.value, book.path);
  }
  const std::string name_part = session.toolkit.NamePart(book.path);
  bookmarks.BookmarkFileName = ChooseBookmarkFile(
      name_part, absolute, settings, session.toolkit.FileExists(FileName(name_part, "")));

  // From here on every end of the program (a run-time error, Ctrl-Break) keeps the place of the
  // chapter on screen as leaving it does; the end's own report says what went wrong.
  run_time.AddExitProcedure([&session, &bookmarks] {
    if (bookmarks.BookmarkTable == nullptr || bookmarks.openChapter == 0) return;
    bookmarks.SetEntry(std::exchange(bookmarks.openChapter, 0), bookmarks.openTopLine);
    SaveBookmarks(session, bookmarks);
  });

  if (!session.toolkit.FileExists(bookmarks.BookmarkFileName)) return;
  // A file shorter than the table is a read error (100); a longer one gives its first 500 bytes.
  const platform::FileHandle file =
      run_time.OpenFile(bookmarks.BookmarkFileName, platform::OpenMode::Read);
  run_time.ReadExact(file, bookmarks.BookmarkTable, kBookmarkTableBytes);
  run_time.CloseFile(file);
}

int SaveBookmarks(screen::Session& session, const BookmarkState& bookmarks) {
  platform::FileSystem& files = session.machine.files();
  const std::string directory = DirectoryOf(bookmarks.BookmarkFileName);
  if (!directory.empty()) {
    if (const int error = files.MakeDirectory(directory)) return error;
  }
  const std::string temporary = TemporaryName(bookmarks.BookmarkFileName);
  const platform::Result<platform::FileHandle> file = files.Create(temporary);
  if (!file.ok()) return file.error;
  const platform::Result<std::size_t> written =
      files.Write(file.value, bookmarks.BookmarkTable, kBookmarkTableBytes);
  int error = written.error;
  if (error == platform::dos::kOk && written.value < kBookmarkTableBytes) {
    error = platform::dos::kDiskFull;
  }
  const int closed = files.Close(file.value);
  if (error == platform::dos::kOk) error = closed;
  if (error == platform::dos::kOk) error = files.Rename(temporary, bookmarks.BookmarkFileName);
  // The old file stays whole and the new copy goes.
  if (error != platform::dos::kOk) files.Erase(temporary);
  return error;
}

void KeepPlace(screen::Session& session, BookmarkState& bookmarks, int chapter,
               std::int16_t top_line) {
  bookmarks.SetEntry(chapter, top_line);
  if (const int error = SaveBookmarks(session, bookmarks)) {
    screen::ShowMessage(session.toolkit,
                        "The place could not be kept: " + integrity::ErrorText(error));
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
