// Command chapters, command lines of definitions, and the rows a definition shows.
#include "book/text_rules.h"

namespace book {

namespace {

constexpr std::size_t kCommandLineCapacity = 70;

}  // namespace

std::optional<std::string> ChapterCommand(std::string_view first_line) {
  if (first_line.empty() || first_line.front() != '#') return std::nullopt;
  // The "#" and the character after it are not part of the command.
  if (first_line.size() <= 2) return std::string();
  return std::string(first_line.substr(2, kCommandLineCapacity));
}

bool IsDefinitionCommandLine(std::string_view line) { return line.size() >= 2 && line[1] == '#'; }

std::string DefinitionCommand(const std::string& text, bool& reset_colours) {
  std::string command = text.size() > 2 ? text.substr(2) : std::string();
  const auto comma = command.find(',');
  reset_colours = comma != std::string::npos;
  if (reset_colours) command[comma] = ' ';
  return command;
}

int ShownDefinitionRows(std::span<const std::string> lines) {
  int rows = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != " ") rows = static_cast<int>(i) + 1;
  }
  return rows;
}

}  // namespace book
