// The terminal database's answer, kept apart: <term.h> defines a macro for every capability name.
#define NCURSES_WIDECHAR 1
#include "platform/terminal/terminal_capabilities.h"

#include <curses.h>
#include <term.h>

namespace platform::terminal {
namespace {

// tputs hands each byte to a function of one character: this one adds it to `padded_into`.
std::string* padded_into = nullptr;
int AppendPadded(int byte) {
  padded_into->push_back(static_cast<char>(byte));
  return byte;
}

}  // namespace

bool TerminalCanPlaceTheCursor(int tty_fd) {
  int error = 0;
  if (setupterm(nullptr, tty_fd, &error) != OK) return false;
  const char* cup = tigetstr(const_cast<char*>("cup"));
  const bool can = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return can;
}

std::string TerminfoBytes(const char* text, int lines_affected) {
  std::string bytes;
  padded_into = &bytes;
  tputs(text, lines_affected, AppendPadded);
  padded_into = nullptr;
  return bytes;
}

}  // namespace platform::terminal
