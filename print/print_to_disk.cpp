// Print to Disk and its file-name checks. The name is a path as the machine's files take it: on
// the host, relative to the current directory.
#include "print/print_to_disk.h"

#include "book/strip_marks.h"
#include "screen/message_bar.h"

namespace print {
namespace {

constexpr int kPromptRow = 20, kPromptLastColumn = 25, kPromptCursorColumn = 11;
constexpr std::size_t kMaxNameLength = 16;

// The reply as typed, cut to its first 16 characters. The echo of a long reply runs past the
// prompt bar over the page, which the viewer does not draw again: the screen is put back whole.
std::string AskFileName(screen::Session& session, const book::ChapterSettings& settings) {
  auto& toolkit = session.toolkit;
  const screen::TextAttr status{settings.statusFg, settings.statusBg};
  const platform::TextMemory page = toolkit.text();
  toolkit.OpenBox(1, kPromptRow, kPromptLastColumn, kPromptRow, status, 0);
  toolkit.WriteAt(1, kPromptRow, status, "Filename : ");
  toolkit.CursorTo(kPromptCursorColumn, kPromptRow);
  screen::SetColours(toolkit, settings.statusFg, settings.statusBg);
  std::string name = session.run_time.ReadLine();
  toolkit.CloseBox();
  toolkit.text() = page;
  if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
  return name;
}

}  // namespace

bool HasWildcards(screen::Session& session, const std::string& name) {
  if (name.find_first_of("*?") == std::string::npos) return false;
  screen::ShowMessage(session.toolkit, "Wild cards are not supported.");
  return true;
}

bool CheckFileName(screen::Session& session, const std::string& name) {
  if (HasWildcards(session, name)) return false;
  if (session.toolkit.FileExists(name)) return true;
  // The one file call whose failure is an answer rather than the end of the program.
  const platform::Result<platform::FileHandle> probe = session.machine.files().Create(name);
  if (!probe.ok()) {
    screen::ShowMessage(session.toolkit, "Illegal file name " + name);
    return false;
  }
  session.run_time.CloseFile(probe.value);
  session.run_time.EraseFile(name);
  return true;
}

void PrintToDisk(screen::Session& session, const book::ChapterText& text,
                 const book::ChapterSettings& settings) {
  if (!settings.printEnabled) return;
  const std::string name = AskFileName(session, settings);
  if (name.empty() || !CheckFileName(session, name)) return;
  platform::RunTime& run_time = session.run_time;
  const platform::FileHandle file = run_time.CreateFile(name);
  for (int line = 1; line <= text.lineCount; ++line) {
    const std::string bytes = book::StripMarks(text.Line(line)) + "\r\n";
    run_time.WriteAll(file, bytes.data(), bytes.size());
  }
  run_time.CloseFile(file);
}

}  // namespace print
