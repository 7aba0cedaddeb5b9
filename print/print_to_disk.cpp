// Print to Disk and its file-name checks. The name is a path as the machine's files take it: on
// the host, relative to the current directory.
#include "print/print_to_disk.h"

#include "book/strip_marks.h"
#include "platform/code_page.h"
#include "platform/run_time.h"
#include "screen/message_bar.h"

namespace print {
namespace {

constexpr int kPromptRow = 20, kPromptLastColumn = 25, kPromptCursorColumn = 11;
constexpr std::size_t kMaxNameLength = 16;

// The reply as typed: no more than the 16 characters that count are taken, so the name written
// is the name shown. The screen is put back whole after the prompt.
std::string AskFileName(screen::Session& session, const book::ChapterSettings& settings) {
  auto& toolkit = session.toolkit;
  const screen::TextAttr status{settings.statusFg, settings.statusBg};
  const platform::TextMemory page = toolkit.text();
  toolkit.OpenBox(1, kPromptRow, kPromptLastColumn, kPromptRow, status, 0);
  toolkit.WriteAt(1, kPromptRow, status, "Filename : ");
  toolkit.CursorTo(kPromptCursorColumn, kPromptRow);
  screen::SetColours(toolkit, settings.statusFg, settings.statusBg);
  std::string name = session.run_time.ReadLine(kMaxNameLength);
  toolkit.CloseBox();
  toolkit.text() = page;
  return name;
}

}  // namespace

bool HasWildcards(screen::Session& session, const std::string& name) {
  if (name.find_first_of("*?") == std::string::npos) return false;
  screen::ShowMessage(session.toolkit, "Wild cards are not supported.");
  return true;
}

std::optional<platform::FileHandle> OpenOutputFile(screen::Session& session,
                                                   const std::string& name,
                                                   const std::string& book_path) {
  if (HasWildcards(session, name)) return std::nullopt;
  // Typed in the book's code page (the console's); the file system's names are UTF-8.
  const std::string path = session.machine.console().codePage().ToUtf8(name);
  platform::FileSystem& files = session.machine.files();
  if (!book_path.empty() && files.SameFile(path, book_path)) {
    screen::ShowMessage(session.toolkit, "The open book cannot be written over: " + name);
    return std::nullopt;
  }
  if (session.toolkit.FileExists(path)) return session.run_time.ReplaceFile(path);
  const platform::Result<platform::FileHandle> probe = files.CreateNew(path);
  if (!probe.ok()) {
    screen::ShowMessage(session.toolkit, "Illegal file name " + name);
    return std::nullopt;
  }
  return probe.value;
}

void PrintToDisk(screen::Session& session, const book::ChapterText& text,
                 const book::ChapterSettings& settings, const std::string& book_path) {
  if (!settings.printEnabled) return;
  const std::string name = AskFileName(session, settings);
  if (name.empty()) return;
  const std::optional<platform::FileHandle> file = OpenOutputFile(session, name, book_path);
  if (!file) return;
  platform::RunTime& run_time = session.run_time;
  for (int line = 1; line <= text.lineCount; ++line) {
    const std::string bytes = book::StripMarks(text.Line(line)) + "\r\n";
    run_time.WriteAll(*file, bytes.data(), bytes.size());
  }
  run_time.CloseFile(*file);
}

}  // namespace print
