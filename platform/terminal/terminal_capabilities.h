// What the terminal's description says it can do, asked before curses takes the terminal.
#pragma once

namespace platform::terminal {

// False for a type the terminal database does not know, and for one without cursor addressing
// (TERM=dumb), on which the book would be one scrolling line.
bool TerminalCanPlaceTheCursor(int tty_fd);

}  // namespace platform::terminal
