// The hypertext look-up: choosing a hyperword of the screen and presenting its definition.
#include "viewer/hypertext.h"

#include "app/program.h"
#include "viewer/dictionary.h"

namespace viewer {

void RunHypertext(app::Program& program, ViewerState& state) {
  (void)program;
  (void)state;
}

void ShowDefinition(app::Program& program, int entry) {
  (void)program;
  (void)entry;
}

int ShownDefinitionRows(std::span<const std::string> lines) {
  int rows = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != " ") rows = static_cast<int>(i) + 1;
  }
  return rows;
}

WindowBox DefinitionWindowBox(int rows, int width) {
  WindowBox box;
  box.left = std::max((80 - width) / 2 - 3, 1);
  box.right = std::min(box.left + width + 3, 80);
  box.top = (24 - rows) / 2;
  box.bottom = box.top + rows + 1;
  return box;
}

void ShowDefinitionWindow(app::Program& program, std::span<const std::string> lines,
                          int line_count, int line_width, std::uint8_t fg, std::uint8_t bg) {
  (void)program;
  (void)lines;
  (void)line_count;
  (void)line_width;
  (void)fg;
  (void)bg;
}

std::string DefinitionCommand(const std::string& text, bool& reset_colours) {
  std::string command = text.size() > 2 ? text.substr(2) : std::string();
  const auto comma = command.find(',');
  reset_colours = comma != std::string::npos;
  if (reset_colours) command[comma] = ' ';
  return command;
}

void RunDefinitionCommand(app::Program& program, const std::string& text) {
  (void)program;
  (void)text;
}

}  // namespace viewer
