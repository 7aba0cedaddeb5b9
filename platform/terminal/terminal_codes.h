// The frame encoder's control strings for the terminal curses was set up on, from its terminfo
// entry: positions, scrolling, erasing, colours in the DOS order, and the glyphs of code page 437
// in the locale's encoding.
#pragma once

#include "platform/terminal/frame_encoder.h"

namespace platform::terminal {

// The curses colour number (0-7) of a DOS colour's hue (DOS 1 is blue, curses' 1 is red).
int CursesColour(int dos_colour);

// Needs curses set up (and its colours started when the terminal has them). `newline_returns`:
// the line discipline adds a return to every new line. `colours`: false reads none, as for a
// terminal without them.
TerminalCodes ReadTerminalCodes(bool newline_returns, bool colours);

}  // namespace platform::terminal
