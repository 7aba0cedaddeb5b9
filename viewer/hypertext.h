// The hypertext look-up of the page viewer: the hyperwords on the screen, the list to choose
// among them, and a definition shown in a centred window or run as command lines.
#pragma once

#include <span>
#include <string>

#include "book/book_state.h"
#include "book/text_rules.h"
#include "exec/exec_state.h"
#include "screen/picker_settings.h"
#include "screen/session.h"
#include "viewer/dictionary.h"
#include "viewer/viewer_state.h"

namespace viewer {

// H in the page viewer, with the screen saved in slot 9 around it: the list of the screen's
// hyperwords uses the picker's current settings. Leaves the index area allocated: the viewer
// gives it back with ReleaseDictionaryIndex (viewer/dictionary.h).
void RunHypertext(screen::Session& session, const book::BookState& book,
                  DictionaryState& dictionary, screen::PickerState& picker,
                  exec::CommandRunnerState& commands, ViewerState& state);

// Reads, expands and presents entry `entry` of the loaded index.
void ShowDefinition(screen::Session& session, const book::BookState& book,
                    const DictionaryState& dictionary, exec::CommandRunnerState& commands,
                    int entry);

struct WindowBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const WindowBox&) const = default;
};

using book::ShownDefinitionRows;
// The framed window for `rows` text rows of `width` characters, kept on the screen.
WindowBox DefinitionWindowBox(int rows, int width);

// Shows `lines` (the first line_count of them) in the definition window until a key.
void ShowDefinitionWindow(screen::Session& session, std::span<const std::string> lines,
                          int line_count, int line_width, std::uint8_t fg, std::uint8_t bg);

using book::DefinitionCommand;
void RunDefinitionCommand(screen::Session& session, exec::CommandRunnerState& commands,
                          const std::string& text);

}  // namespace viewer
