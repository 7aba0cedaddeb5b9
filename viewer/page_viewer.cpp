// The page viewer's key loop and its line drawing with the three marks of the book's text:
// a pair of bars around a hyperword, a tilde-bar for a literal bar, and backquotes around
// emphasised text.
#include "viewer/page_viewer.h"

#include <algorithm>
#include <limits>
#include <string>

#include "screen/message_bar.h"
#include "viewer/bookmarks.h"
#include "viewer/dictionary.h"
#include "viewer/find.h"
#include "viewer/hypertext.h"
#include "viewer/status_line.h"

namespace viewer {
namespace {

constexpr screen::TextAttr kMatchColours{14, 4};
constexpr int kHypertextSlot = 9;
constexpr int kMaxHyperwordSpan = 30;  // a closing bar further away than this is just a bar

std::string FitToRow(std::string_view text) {
  std::string s(text.substr(0, platform::kColumns));
  s.resize(platform::kColumns, ' ');
  return s;
}

// Writes `text` from `column` inside the text window, never past the right edge of the row.
void WriteClipped(screen::Toolkit& toolkit, int column, int row, screen::TextAttr attr,
                  const std::string& text) {
  if (column < 1 || column > platform::kColumns || row < 1 || row > kWindowRows) return;
  toolkit.WriteAt(column, row, attr,
                  text.substr(0, static_cast<std::size_t>(platform::kColumns - column + 1)));
}

void Clamp(ViewerState& state, int line_count) {
  if (state.topLine < 1) state.topLine = 1;
  if (state.topLine + state.windowHeight - 1 > line_count)
    state.topLine = static_cast<std::int16_t>(line_count - state.windowHeight + 1);
}

void LookUpHyperwords(screen::Session& session, const book::BookState& book,
                      DictionaryState& dictionary, screen::PickerState& picker,
                      ViewerState& state) {
  if (book.dictionaryOffset == 0 || state.hyperwordCount == 0) return;
  auto& toolkit = session.toolkit;
  toolkit.SaveScreen(kHypertextSlot);
  RunHypertext(session, book, dictionary, picker, state);
  ReleaseDictionaryIndex(session, dictionary);
  toolkit.RestoreScreen(kHypertextSlot);
  toolkit.DisposeScreen(kHypertextSlot);
}

void ActOnKey(screen::Session& session, const book::BookState& book, DictionaryState& dictionary,
              screen::PickerState& picker, ViewerState& state, screen::KeyCode key) {
  const int line_count = book.text.lineCount;
  namespace k = screen::key;
  const int height = state.windowHeight;
  auto top = [&state](int value) { state.topLine = static_cast<std::int16_t>(value); };
  switch (key) {
    case k::kEsc:
    case k::kRightButton:
    case 'Q':
    case 'q':
      state.quitRequested = true;
      break;
    case k::kUp:
    case k::kMouseUp:
      top(state.topLine - 1);
      break;
    case k::kDown:
    case k::kMouseDown:
      top(state.topLine + 1);
      break;
    case k::kPgUp:
      top(std::max(state.topLine - height, 1));
      break;
    case k::kPgDn:
      top(state.topLine + height);
      break;
    case k::kHome:
      top(1);
      break;
    case k::kEnd:
      top(line_count - height + 1);
      break;
    case 'F':
    case 'f':
      state.findLine = 1;
      AskFind(session, book, state);
      state.redrawRequested = true;
      break;
    case 'N':
    case 'n':
      state.redrawRequested = true;
      if (!state.findText.empty()) {
        // After going to the largest line number there is nothing further to search; the sum
        // must not wrap round to a search from the first line.
        if (state.findLine < std::numeric_limits<std::int16_t>::max()) {
          state.findLine = static_cast<std::int16_t>(state.findLine + 1);
          SearchFrom(book.text, state);
        }
      } else {
        state.findLine = 1;
        AskFind(session, book, state);
      }
      break;
    case 'G':
    case 'g':
      AskGotoLine(session, book.settings, state);
      break;
    case 'H':
    case 'h':
      LookUpHyperwords(session, book, dictionary, picker, state);
      break;
    case 'M':
    case 'm':
      AdvanceStatusChoice(book.settings, state);
      break;
    case 'P':
    case 'p':
    case k::kAltP:
    case k::kAltD:
      // Printing the screen, the chapter or to a file is not part of this reader yet.
      break;
    case k::kF1:
      ShowHelp(session, book.header);
      break;
    default:
      break;
  }
}

}  // namespace

void DrawLine(screen::Session& session, const book::BookState& book, ViewerState& state, int line) {
  auto& toolkit = session.toolkit;
  const auto& settings = book.settings;
  const int row = line - state.topLine + 1;
  std::string s = FitToRow(book.text.Line(line));

  if (const auto tilde = s.find("~|"); tilde != std::string::npos) {
    // A literal bar: drop the tilde and put the lost column back at the last space, so the row
    // stays 80 wide; nothing else on this line is a mark.
    s.erase(tilde, 1);
    const auto last_space = s.rfind(' ');
    s.insert(last_space == std::string::npos ? s.size() : last_space, 1, ' ');
    toolkit.WriteAt(1, row, {state.currentForeground, settings.textBg}, s);
    return;
  }

  // Only the first pair of bars is a hyperword; p1 ends as its leading space's screen column.
  int p1 = 0;
  if (const auto first = s.find('|'); first != std::string::npos) {
    s[first] = ' ';
    p1 = static_cast<int>(first) + 1;
    const auto second = s.find('|', first + 1);
    const int p2 = second == std::string::npos ? 0 : static_cast<int>(second) + 1;
    if (p2 == 0 || p2 - p1 > kMaxHyperwordSpan) {
      p1 = 0;
    } else {
      s[second] = ' ';
      state.lastHyperword = s.substr(first + 1, second - first - 1);
      if (state.hyperwordCount < kMaxHyperwords) {
        ++state.hyperwordCount;
        state.hyperwords[state.hyperwordCount] = state.lastHyperword;
      }
      p1 -= static_cast<int>(std::count(s.begin(), s.begin() + p1, '`'));
    }
  }

  int column = 0;
  for (const char c : s) {
    if (c == '`') {
      state.emphasisOn = !state.emphasisOn;
      state.currentForeground = state.emphasisOn ? settings.emphasisFg : settings.textFg;
      continue;
    }
    ++column;
    toolkit.WriteAt(column, row, {state.currentForeground, settings.textBg}, std::string(1, c));
  }
  // Backquotes take no column: the row's remaining cells get the text background.
  if (column < platform::kColumns) {
    toolkit.WriteAt(column + 1, row, {settings.textFg, settings.textBg},
                    std::string(static_cast<std::size_t>(platform::kColumns - column), ' '));
  }
  // Emphasis never carries into the next line.
  if (state.emphasisOn) {
    state.emphasisOn = false;
    state.currentForeground = settings.textFg;
  }

  // Written again after every line so it stays visible over the line that holds the match.
  if (state.matchColumn != 0) {
    WriteClipped(toolkit, state.matchColumn, state.findLine - state.topLine + 1, kMatchColours,
                 state.matchText);
  }
  if (p1 != 0) {
    WriteClipped(toolkit, p1, row, {settings.hyperFg, settings.hyperBg},
                 " " + state.lastHyperword + " ");
  }
}

void ViewChapter(screen::Session& session, const book::BookState& book, BookmarkState& bookmarks,
                 DictionaryState& dictionary, screen::PickerState& picker) {
  auto& toolkit = session.toolkit;
  const auto& settings = book.settings;
  const int line_count = book.text.lineCount;
  ViewerState state;
  state.currentForeground = settings.textFg;
  state.emphasisOn = false;

  FillStatusSlots(settings, state);
  state.windowHeight = static_cast<std::int16_t>(std::min(kWindowRows, line_count));
  const std::int16_t remembered = bookmarks.Entry(book.currentChapter);
  if (remembered > 1) AskResume(session, remembered, state);
  toolkit.CursorOff();
  session.run_time.ClearScreen();
  screen::SetColours(toolkit, settings.textFg, settings.textBg);
  session.run_time.ClearScreen();
  WriteStatusText(session, settings, state);

  while (!state.quitRequested) {
    screen::SetColours(toolkit, settings.textFg, settings.textBg);
    // Taken before clamping, so Find Next continues after a match the window cannot put on top.
    state.findLine = state.topLine;
    Clamp(state, line_count);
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
    ActOnKey(session, book, dictionary, picker, state, toolkit.ReadKeyCode());
  }

  if (settings.bookmarkEnabled) {
    bookmarks.SetEntry(book.currentChapter, state.topLine);
    SaveBookmarks(session, bookmarks);
  }
}

}  // namespace viewer
