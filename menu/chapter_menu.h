// The chapter menu over the title screen, and the opening and showing of one chapter.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "book/book_state.h"
#include "book/text_rules.h"
#include "exec/exec_state.h"
#include "screen/picker_settings.h"
#include "screen/session.h"
#include "viewer/book_search.h"
#include "viewer/bookmarks.h"
#include "viewer/dictionary.h"

namespace menu {

// The menu path leaves the help colours alone (currentChapter is already set); the direct path
// (a chapter named on the command line) sets currentChapter and takes the help colours from the
// chapter's status colours.
enum class OpenPath { Menu, Direct };

// The title screen and the menu (in the book header's look, kept in the picker's settings),
// opening each chapter picked until the reader leaves the menu; Alt-F searches the whole book.
void RunChapterMenu(screen::Session& session, book::BookState& book,
                    viewer::BookmarkState& bookmarks, viewer::DictionaryState& dictionary,
                    screen::PickerState& picker, exec::CommandRunnerState& commands);

// Makes chapter (1 to chapterCount) the current chapter, reads its text and shows it (at a
// match of the whole-book search with start_at).
void OpenChapter(screen::Session& session, book::BookState& book, viewer::BookmarkState& bookmarks,
                 viewer::DictionaryState& dictionary, screen::PickerState& picker,
                 exec::CommandRunnerState& commands, int chapter, OpenPath path = OpenPath::Menu,
                 const viewer::MatchPlace* start_at = nullptr);

// Expands the current chapter's compressed text and shows it in the page viewer, or runs it when
// it is a command chapter; releases the compressed text and the line array. A chapter the
// whole-book search opens from the page is shown over this one, which is then read again and
// shown as it was.
void ShowChapter(screen::Session& session, book::BookState& book, viewer::BookmarkState& bookmarks,
                 viewer::DictionaryState& dictionary, screen::PickerState& picker,
                 exec::CommandRunnerState& commands, const viewer::MatchPlace* start_at = nullptr);

using book::ChapterCommand;

}  // namespace menu
