// The chapter menu over the title screen, and the opening and showing of one chapter.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {
struct Program;
}

namespace menu {

// The menu path leaves the help colours alone (CurrentChapter is already set); the direct path
// (a chapter named on the command line) sets CurrentChapter and takes the help colours from the
// chapter's status colours.
enum class OpenPath { Menu, Direct };

// Opens StartChapter at once when DirectOpen; otherwise the title screen and the menu, opening
// each chapter picked until the reader leaves the menu.
void RunChapterMenu(app::Program& program);

// Makes chapter (1 to chapterCount) the current chapter, reads its text and shows it.
void OpenChapter(app::Program& program, int chapter, OpenPath path = OpenPath::Menu);

// Expands the current chapter's compressed text and shows it in the page viewer, or runs it when
// it is a command chapter; releases the compressed text and the line array.
void ShowChapter(app::Program& program);

// The command of a chapter whose first line begins with "#": that line from its third
// character, cut to 70 characters. Nothing for an ordinary chapter.
std::optional<std::string> ChapterCommand(std::string_view first_line);

}  // namespace menu
