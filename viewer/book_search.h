// The whole-book search of the chapter menu and the page viewer (Alt-F): every text chapter and
// every definition that shows text searched by F's matching rule, the matches in the list
// picker, and the one chosen shown: a chapter opened at its line, a definition in its window.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_state.h"
#include "exec/exec_state.h"
#include "screen/picker_settings.h"
#include "screen/session.h"
#include "viewer/dictionary.h"

namespace viewer {

// The list shows at most this many rows: the matches, and a note first when there were more.
constexpr int kMaxMatchRows = screen::kMaxPickerItems;
// The widest item the list picker's box holds on 80 columns.
constexpr std::size_t kMatchRowWidth = 74;

// One match: chapter 1 to 250 and its line, or chapter 0 and the dictionary entry and its line.
struct BookMatch {
  int chapter = 0;
  int entry = 0;
  int line = 0;
  std::string row;  // "title · line · the text around the match", at most 74 characters
};

struct BookMatches {
  std::vector<BookMatch> shown;  // the first `limit`, in chapter and line order, then definitions
  long total = 0;                // every match
};

// Searches the book file for `wanted`: each chapter's compressed text in turn into one
// 50,000-byte buffer from the heap, its lines decoded one at a time (never a line array), then
// every definition without a command line. Command chapters are left out, and so is a chapter
// claiming more text than a chapter holds (opening it is refused). The first line of a chapter
// matches like any other; one match a line, the first.
BookMatches SearchBook(screen::Session& session, const book::BookState& book,
                       DictionaryState& dictionary, std::string_view wanted, int limit);

// "title · line · text": the title cut to 30, and as much of the line around the match as fits,
// with the marks taken out as printing takes them out.
std::string MatchRow(std::string_view title, int line, std::string_view text, std::size_t at,
                     std::size_t length);

// A chapter to be opened at a match: the text searched for and the match's line, so that the
// page viewer shows it as F does and N goes on from it.
struct MatchPlace {
  std::string findText;
  int line = 0;
};
// Opens `chapter` at `place` and returns once the reader has left it, the open chapter (if any)
// as it was before.
using OpenMatch = std::function<void(int chapter, const MatchPlace& place)>;

// The chapter menu's look (the book header's menu box, items and highlight) in the picker's
// settings: the menu and the list of matches share it.
void SetMenuLook(const book::BookHeader& header, screen::PickerSettings& settings);

// Alt-F: "Find in book : " on row 25 in prompt_colours; an empty reply does nothing, no match
// says so in the message bar, else the list of matches over the screen. Esc leaves the screen as
// it was; Enter on a chapter's match calls open_match, on a definition's shows its window over
// the screen the search started from; after either the screen is as it was.
void RunBookSearch(screen::Session& session, const book::BookState& book,
                   DictionaryState& dictionary, exec::CommandRunnerState& commands,
                   screen::TextAttr prompt_colours, const OpenMatch& open_match);

}  // namespace viewer
