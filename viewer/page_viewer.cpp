// The page viewer's key loop, and the drawing of its lines as laid out (book/line_layout.h)
// with the find match over them.
#include "viewer/page_viewer.h"

#include <algorithm>
#include <limits>
#include <string>

#include "book/line_layout.h"
#include "print/print_to_disk.h"
#include "print/printer_output.h"
#include "screen/message_bar.h"
#include "viewer/bookmarks.h"
#include "viewer/dictionary.h"
#include "viewer/find.h"
#include "viewer/hypertext.h"
#include "viewer/key_actions.h"
#include "viewer/status_line.h"

namespace viewer {
namespace {

constexpr screen::TextAttr kMatchColours{14, 4};
constexpr int kHypertextSlot = 9;

// Writes `text` from `column` inside the text window, never past the right edge of the row.
void WriteClipped(screen::Toolkit& toolkit, int column, int row, screen::TextAttr attr,
                  const std::string& text) {
  if (column < 1 || column > platform::kColumns || row < 1 || row > kWindowRows) return;
  toolkit.WriteAt(column, row, attr,
                  text.substr(0, static_cast<std::size_t>(platform::kColumns - column + 1)));
}

// Columns first to last of a laid-out line, in runs of one colour.
void WriteCells(screen::Toolkit& toolkit, int row, const book::LaidOutLine& laid, int first,
                int last) {
  last = std::min(last, platform::kColumns);
  for (int column = first; column <= last;) {
    const std::uint8_t attribute = laid.attributes[column - 1];
    int end = column;
    while (end < last && laid.attributes[end] == attribute) ++end;
    toolkit.WriteAttrAt(column, row, attribute,
                        laid.text.substr(static_cast<std::size_t>(column - 1),
                                         static_cast<std::size_t>(end - column + 1)));
    column = end + 1;
  }
}

void LookUpHyperwords(screen::Session& session, const book::BookState& book,
                      DictionaryState& dictionary, screen::PickerState& picker,
                      exec::CommandRunnerState& commands, ViewerState& state) {
  if (book.dictionaryOffset == 0 || state.hyperwordCount == 0) return;
  auto& toolkit = session.toolkit;
  toolkit.SaveScreen(kHypertextSlot);
  RunHypertext(session, book, dictionary, picker, commands, state);
  ReleaseDictionaryIndex(session, dictionary);
  toolkit.RestoreScreen(kHypertextSlot);
  toolkit.DisposeScreen(kHypertextSlot);
}

// Find Next continues after the last match, or asks for a text when there is none yet.
void FindNext(screen::Session& session, const book::BookState& book, ViewerState& state) {
  state.redrawRequested = true;
  if (state.findText.empty()) {
    state.findLine = 1;
    AskFind(session, book, state);
    return;
  }
  // After going to the largest line number there is nothing further to search; the sum must
  // not wrap round to a search from the first line.
  if (state.findLine < std::numeric_limits<std::int16_t>::max()) {
    state.findLine = static_cast<std::int16_t>(state.findLine + 1);
    SearchFrom(book.text, state, session.machine.console().codePage());
  }
}

void ActOnKey(screen::Session& session, const book::BookState& book, DictionaryState& dictionary,
              screen::PickerState& picker, exec::CommandRunnerState& commands,
              const OpenMatch& open_match, ViewerState& state, screen::KeyCode key) {
  const ViewerAction action = ActionOfKey(key);
  state.topLine = TopLineAfter(action, state.topLine, state.windowHeight, book.text.lineCount);
  switch (action) {
    case ViewerAction::Quit:
      state.quitRequested = true;
      break;
    case ViewerAction::Find:
      state.findLine = 1;
      AskFind(session, book, state);
      state.redrawRequested = true;
      break;
    case ViewerAction::FindNext:
      FindNext(session, book, state);
      break;
    case ViewerAction::GotoLine:
      AskGotoLine(session, book.settings, state);
      break;
    case ViewerAction::Hypertext:
      LookUpHyperwords(session, book, dictionary, picker, commands, state);
      break;
    case ViewerAction::MoreStatus:
      AdvanceStatusChoice(book.settings, state);
      break;
    case ViewerAction::Help:
      ShowHelp(session, book.header);
      break;
    case ViewerAction::FindInBook:
      RunBookSearch(session, book, dictionary, commands, StatusColours(book.settings), open_match);
      break;
    case ViewerAction::PrintScreen:
      print::PrintScreen(session, book.text, book.settings, state.topLine, state.bottomLine);
      break;
    case ViewerAction::PrintChapter:
      print::PrintAll(session, book.text, book.settings);
      break;
    case ViewerAction::PrintToDisk:
      print::PrintToDisk(session, book.text, book.settings, book.filePath);
      break;
    default:
      break;
  }
}

}  // namespace

void DrawLine(screen::Session& session, const book::BookState& book, ViewerState& state, int line) {
  auto& toolkit = session.toolkit;
  const int row = line - state.topLine + 1;
  const book::LaidOutLine laid = book::LayOutLine(book.text.Line(line), book.settings);
  WriteCells(toolkit, row, laid, 1, platform::kColumns);
  if (laid.literalBar) return;
  if (laid.hyperColumn != 0) {
    state.lastHyperword = laid.hyperword;
    if (state.hyperwordCount < kMaxHyperwords) {
      ++state.hyperwordCount;
      state.hyperwords[state.hyperwordCount] = laid.hyperword;
    }
  }
  // Written again after every line so it stays visible over the line that holds the match; the
  // line's own hyperword goes over it.
  if (state.matchColumn != 0) {
    WriteClipped(toolkit, state.matchColumn, state.findLine - state.topLine + 1, kMatchColours,
                 state.matchText);
  }
  if (laid.hyperColumn != 0) {
    WriteCells(toolkit, row, laid, laid.hyperColumn,
               laid.hyperColumn + static_cast<int>(laid.hyperword.size()) + 1);
  }
}

void ViewChapter(screen::Session& session, const book::BookState& book, BookmarkState& bookmarks,
                 DictionaryState& dictionary, screen::PickerState& picker,
                 exec::CommandRunnerState& commands, const OpenMatch& open_match,
                 const MatchPlace* start_at) {
  auto& toolkit = session.toolkit;
  const auto& settings = book.settings;
  const int line_count = book.text.lineCount;
  ViewerState state;

  FillStatusSlots(settings, state);
  state.windowHeight = static_cast<std::int16_t>(std::min(kWindowRows, line_count));
  const std::int16_t remembered = bookmarks.Entry(book.currentChapter);
  if (start_at != nullptr) {
    // Found as F finds it, so the match shows and N goes on from it.
    state.findText = start_at->findText;
    state.findLine = static_cast<std::int16_t>(start_at->line);
    state.topLine = state.findLine;
    SearchFrom(book.text, state, session.machine.console().codePage());
  } else if (remembered > 1) {
    AskResume(session, remembered, state);
  }
  toolkit.CursorOff();
  session.run_time.ClearScreen();
  screen::SetColours(toolkit, settings.textFg, settings.textBg);
  session.run_time.ClearScreen();
  WriteStatusText(session, settings, state);
  if (settings.bookmarkEnabled) bookmarks.openChapter = book.currentChapter;

  while (!state.quitRequested) {
    screen::SetColours(toolkit, settings.textFg, settings.textBg);
    // Taken before clamping, so Find Next continues after a match the window cannot put on top.
    state.findLine = state.topLine;
    state.topLine = ClampTopLine(state.topLine, state.windowHeight, line_count);
    state.bottomLine = static_cast<std::int16_t>(state.topLine + state.windowHeight - 1);
    if (state.topLine != state.previousTop || state.redrawRequested || state.gotoRequested) {
      state.hyperwordCount = 0;
      if (line_count < kWindowRows) session.run_time.ClearScreen();
      for (int line = state.topLine; line <= state.bottomLine; ++line)
        DrawLine(session, book, state, line);
    }
    WriteStatusText(session, settings, state);
    WriteLineCounter(session, settings, state, line_count);
    state.matchColumn = 0;
    state.redrawRequested = false;
    state.gotoRequested = false;
    state.previousTop = state.topLine;
    bookmarks.openTopLine = state.topLine;
    ActOnKey(session, book, dictionary, picker, commands, open_match, state, toolkit.ReadKeyCode());
  }

  bookmarks.openChapter = 0;
  if (settings.bookmarkEnabled) KeepPlace(session, bookmarks, book.currentChapter, state.topLine);
}

}  // namespace viewer
