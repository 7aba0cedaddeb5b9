// Rules of the stored texts that the reader and the book maker's exports both apply: which
// chapter is a command, which definition line is a command line and what it runs, and which
// lines of a definition its window shows.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace book {

// The command of a chapter whose first line begins with "#": that line from its third
// character, cut to 70 characters. Nothing for an ordinary chapter.
std::optional<std::string> ChapterCommand(std::string_view first_line);

// A definition line whose second character is "#".
bool IsDefinitionCommandLine(std::string_view line);

// The command a definition's command line runs: `text` is the line from its second character
// on (it begins with "#"); the first comma becomes a space. Sets `reset_colours` when it did.
std::string DefinitionCommand(const std::string& text, bool& reset_colours);

// Rows a definition window shows: up to the last line that is not a single space.
int ShownDefinitionRows(std::span<const std::string> lines);

}  // namespace book
