// What the terminal's description says it can do, asked before curses takes the terminal, and its
// strings as they go out.
#pragma once

#include <string>

namespace platform::terminal {

// False for a type the terminal database does not know, and for one without cursor addressing
// (TERM=dumb), on which the book would be one scrolling line.
bool TerminalCanPlaceTheCursor(int tty_fd);

// A terminfo string as it goes to the terminal: its padding ($<ms>) done by tputs, as the
// terminal's speed and flow control ask, never sent as text. `lines_affected` scales padding
// that grows with the lines an insert or delete moves. Needs the terminal's entry set up.
std::string TerminfoBytes(const char* text, int lines_affected = 1);

}  // namespace platform::terminal
