// What the page viewer does with a key, and where its window's top line goes: pure functions of
// the key code, the top line, the window height and the chapter's line count, so the key table
// and the scroll rules can be checked case by case.
#pragma once

#include <cstdint>

#include "screen/toolkit.h"

namespace viewer {

enum class ViewerAction : std::uint8_t {
  None,
  Quit,
  LineUp,
  LineDown,
  PageUp,
  PageDown,
  FirstPage,
  LastPage,
  Find,
  FindNext,
  GotoLine,
  Hypertext,
  MoreStatus,
  PrintScreen,
  PrintChapter,
  PrintToDisk,
  Help,
  FindInBook,
};

// The action of a key code; None for a key the viewer does not know.
ViewerAction ActionOfKey(screen::KeyCode key);

// The top line a scrolling action asks for (before the window is held inside the chapter); the
// top line unchanged for every other action.
std::int16_t TopLineAfter(ViewerAction action, std::int16_t top, int height, int line_count);

// The top line held so the window of `height` lines shows lines of the chapter only.
std::int16_t ClampTopLine(std::int16_t top, int height, int line_count);

}  // namespace viewer
