// The terminal's description in the terminal database (terminfo), read once when the terminal
// is first taken, and its strings as they go out.
#pragma once

#include <string>

namespace platform::terminal {

// Reads the entry of the terminal type (TERM) for the terminal on tty_fd, once, and keeps it for
// every terminfo question after. False for a type the database does not know, and for one
// without cursor addressing (TERM=dumb), on which the book would be one scrolling line.
bool SetUpTerminalEntry(int tty_fd);

// A terminfo string as it goes to the terminal: its padding ($<ms>) done by tputs, as the
// terminal's speed and flow control ask, never sent as text. `lines_affected` scales padding
// that grows with the lines an insert or delete moves. Needs the terminal's entry read.
std::string TerminfoBytes(const char* text, int lines_affected = 1);

}  // namespace platform::terminal
