// The terminal database's answer, kept apart: <term.h> defines a macro for every capability name.
// Only libtinfo's functions are called: the reader keeps the terminal's modes itself.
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

bool SetUpTerminalEntry(int tty_fd) {
  if (cur_term != nullptr) return true;
  int error = 0;
  if (setupterm(nullptr, tty_fd, &error) != OK) return false;
  const char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup != nullptr && cup != reinterpret_cast<char*>(-1)) return true;
  del_curterm(cur_term);
  return false;
}

std::string TerminfoBytes(const char* text, int lines_affected) {
  std::string bytes;
  padded_into = &bytes;
  tputs(text, lines_affected, AppendPadded);
  padded_into = nullptr;
  return bytes;
}

}  // namespace platform::terminal
