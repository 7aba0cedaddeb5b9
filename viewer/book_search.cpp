// The whole-book search: the search over the book file, the rows of the list, and Alt-F.
#include "viewer/book_search.h"

#include <algorithm>

#include "book/chapter_text.h"
#include "book/dictionary_records.h"
#include "book/strip_marks.h"
#include "book/text_rules.h"
#include "screen/list_picker.h"
#include "screen/message_bar.h"
#include "viewer/find.h"
#include "viewer/hypertext.h"

namespace viewer {

namespace {

constexpr char kNotFound[] = "Not found in this book.";
constexpr char kPrompt[] = "Find in book : ";
constexpr int kPromptLastColumn = 40;
constexpr std::size_t kTitleWidth = 30;
constexpr char kSeparator[] = " \xfa ";  // a middle dot between blanks, in code page 437

// The entry of chapter n: from the chapter table, or the open one of a one-chapter book.
book::ChapterEntry EntryOf(const book::BookState& book, int chapter) {
  return book.chapterTable != nullptr ? book.TableEntry(chapter) : book.current;
}

// The note the list begins with when it cannot show every match.
std::string MoreMatchesNote(long total, std::size_t shown) {
  return screen::NumberText(total) + " matches, the first " +
         screen::NumberText(static_cast<long>(shown)) + " below: a longer text narrows them.";
}

// The list picker in the menu's look, centred, 74 columns wide and 16 rows high.
screen::PickerState MatchListPicker(const book::BookHeader& header) {
  screen::PickerState picker;
  SetMenuLook(header, picker.settings);
  picker.settings.column = 0;
  picker.settings.row = 4;
  picker.settings.visibleRows = 16;
  picker.settings.itemWidth = static_cast<std::uint8_t>(kMatchRowWidth);
  picker.settings.escapeAllowed = true;
  return picker;
}

// The definition of entry n in its window, over the screen as it is.
void ShowMatchedDefinition(screen::Session& session, const book::BookState& book,
                           DictionaryState& dictionary, exec::CommandRunnerState& commands,
                           int entry) {
  LoadDictionaryIndex(session, book, dictionary);
  if (entry <= dictionary.entriesLoaded) ShowDefinition(session, book, dictionary, commands, entry);
  ReleaseDictionaryIndex(session, dictionary);
}

}  // namespace

void SetMenuLook(const book::BookHeader& h, screen::PickerSettings& s) {
  s.column = h.menuLeft;
  s.row = h.menuTop != 0 ? h.menuTop : 8;
  s.borderStyle = h.menuBoxStyle;
  s.borderForeground = h.menuBoxFg;
  s.borderBackground = h.menuBoxBg;
  s.itemForeground = h.menuItemFg;
  s.itemBackground = h.menuItemBg;
  s.highlightForeground = h.menuSelectFg;
  s.highlightBackground = h.menuSelectBg;
  s.initialForeground = h.menuLetterFg;
  s.toggleAllowed = false;
}

std::string MatchRow(std::string_view title, int line, std::string_view text, std::size_t at,
                     std::size_t length) {
  std::string row(title.substr(0, kTitleWidth));
  row += kSeparator + screen::NumberText(line) + kSeparator;
  const std::size_t room = kMatchRowWidth > row.size() ? kMatchRowWidth - row.size() : 0;
  // Leading blanks say nothing in a list; the match is kept in view with what comes before it.
  const std::size_t first = std::min(text.find_first_not_of(' '), at);
  std::size_t start = first;
  if (at + length - start > room) {
    start = at + length > room ? at + length - room : 0;
    start = std::max(start, first);
    start = std::min(start, at);
  }
  row += book::StripMarks(text.substr(start, room));
  if (row.size() > kMatchRowWidth) row.resize(kMatchRowWidth);
  return row;
}

BookMatches SearchBook(screen::Session& session, const book::BookState& book,
                       DictionaryState& dictionary, std::string_view wanted, int limit) {
  BookMatches found;
  const TextMatcher matcher(wanted, session.machine.console().codePage());
  platform::RunTime& rt = session.run_time;
  std::byte* input = rt.Allocate(book::kCompressedTextBytes);
  const auto* input_bytes = reinterpret_cast<const std::uint8_t*>(input);
  auto add = [&](int chapter, int entry, int line, std::string_view title, std::string_view text,
                 std::size_t at) {
    ++found.total;
    if (static_cast<int>(found.shown.size()) < limit) {
      found.shown.push_back({chapter, entry, line, MatchRow(title, line, text, at, wanted.size())});
    }
  };

  for (int chapter = 1; chapter <= book.chapterCount; ++chapter) {
    const book::ChapterEntry entry = EntryOf(book, chapter);
    if (entry.dataLength > book::kCompressedTextBytes) continue;
    rt.Seek(book.file, entry.dataOffset);
    const std::size_t read = rt.ReadSome(book.file, input, entry.dataLength);
    book::LineDecoder lines({input_bytes, read}, entry.codeTable);
    std::string_view text;
    // The viewer shows the lines its array holds, no more.
    for (int line = 1; line <= book::ChapterText::kChapterSlots && lines.Next(text); ++line) {
      if (line == 1 && book::ChapterCommand(text)) break;
      const std::size_t at = matcher.Find(text);
      if (at != std::string_view::npos) add(chapter, 0, line, entry.title, text, at);
    }
  }

  if (book.dictionaryOffset != 0) {
    LoadDictionaryIndex(session, book, dictionary);
    std::byte* line_area = rt.Allocate(book::kDefinitionLineAreaBytes);
    for (int n = 1; n <= dictionary.entriesLoaded; ++n) {
      const book::DictionaryEntry e = IndexEntry(dictionary, n);
      const std::size_t length =
          std::min<std::size_t>(e.definitionLength, book::kDefinitionInputBytes);
      rt.Seek(book.file, BlockPosition(session, book, e.definitionOffset));
      // A definition cut short by the end of the file cannot be shown: it is not searched.
      if (rt.ReadSome(book.file, input, length) != length) continue;
      book::ChapterText text(line_area, book::ChapterText::kDefinitionSlots);
      book::ExpandText(text, {input_bytes, length}, dictionary.header.definitionCodeTable);
      // As the window shows it: lineCount lines, the ones past the stored lines empty.
      const int line_count = std::min<int>(e.lineCount, book::kMaxDefinitionLines);
      bool command = false;
      for (int line = 1; line <= line_count; ++line) {
        command = command || book::IsDefinitionCommandLine(text.Line(line));
      }
      if (command) continue;
      for (int line = 1; line <= line_count; ++line) {
        const std::size_t at = matcher.Find(text.Line(line));
        if (at != std::string_view::npos) add(0, n, line, e.word, text.Line(line), at);
      }
    }
    rt.Release(line_area, book::kDefinitionLineAreaBytes);
    ReleaseDictionaryIndex(session, dictionary);
  }
  rt.Release(input, book::kCompressedTextBytes);
  return found;
}

void RunBookSearch(screen::Session& session, const book::BookState& book,
                   DictionaryState& dictionary, exec::CommandRunnerState& commands,
                   screen::TextAttr prompt_colours, const OpenMatch& open_match) {
  screen::Toolkit& toolkit = session.toolkit;
  // The screen the search started from, kept here: a chapter opened from the list may search
  // again, so no shared save slot would do. The reply's Enter on row 25 may scroll the screen.
  const platform::TextMemory started_from = toolkit.text();
  const std::string wanted = AskOnStatusRow(session, prompt_colours, kPromptLastColumn, kPrompt);
  toolkit.text() = started_from;
  toolkit.CursorOff();
  if (wanted.empty()) return;
  const BookMatches matches = SearchBook(session, book, dictionary, wanted, kMaxMatchRows);
  if (matches.total == 0) {
    screen::ShowMessage(toolkit, kNotFound);
    return;
  }

  // With more matches than rows, the first row is the note and one match fewer is shown.
  const bool noted = matches.total > static_cast<long>(matches.shown.size());
  const std::size_t shown = noted ? matches.shown.size() - 1 : matches.shown.size();
  std::vector<std::string> rows;
  if (noted) rows.push_back(MoreMatchesNote(matches.total, shown));
  for (std::size_t i = 0; i < shown; ++i) rows.push_back(matches.shown[i].row);

  screen::PickerState picker = MatchListPicker(book.header);
  std::uint8_t selected = noted ? 2 : 1;
  std::uint8_t top = 1;
  for (;;) {
    screen::PickFromList(session, picker, rows, static_cast<std::uint8_t>(kMatchRowWidth), selected,
                         top);
    selected = picker.result.selected;
    top = picker.result.top;
    const screen::KeyCode key = picker.result.lastKey;
    if (key == screen::key::kEsc || key == screen::key::kRightButton) break;
    if (noted && selected == 1) continue;
    const BookMatch& match = matches.shown[selected - 1 - (noted ? 1 : 0)];
    toolkit.text() = started_from;
    if (match.chapter != 0) {
      open_match(match.chapter, {wanted, match.line});
    } else {
      ShowMatchedDefinition(session, book, dictionary, commands, match.entry);
    }
    break;
  }
  toolkit.text() = started_from;
  toolkit.CursorOff();
}

}  // namespace viewer
