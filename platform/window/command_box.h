// The box the window shows over its screen while a book's command runs: the command line whole
// (wrapped over up to four rows) and what closing the window does. Drawn over a copy of the text
// memory, so the reader's own screen is untouched and comes back as it was.
#pragma once

#include <string>

#include "platform/text_memory.h"

namespace platform::window {

// The screen with the box over it; the command is in the text memory's code page, as the book
// holds it. The cursor is hidden.
TextMemory WithCommandBox(const TextMemory& screen, const std::string& command);

}  // namespace platform::window
