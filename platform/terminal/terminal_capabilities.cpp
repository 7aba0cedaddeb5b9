// The terminal database's answer, kept apart: <term.h> defines a macro for every capability name.
#define NCURSES_WIDECHAR 1
#include "platform/terminal/terminal_capabilities.h"

#include <curses.h>
#include <term.h>

namespace platform::terminal {

bool TerminalCanPlaceTheCursor(int tty_fd) {
  int error = 0;
  if (setupterm(nullptr, tty_fd, &error) != OK) return false;
  const char* cup = tigetstr(const_cast<char*>("cup"));
  const bool can = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return can;
}

}  // namespace platform::terminal
