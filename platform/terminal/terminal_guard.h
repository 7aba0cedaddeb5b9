// The give-back of the terminal on every way out, a crash included: the start settings and the
// mouse reporting put back from the emergency hook of the signal handlers.
#pragma once

#include <termios.h>

#include <string_view>

namespace platform::terminal {

// The terminal the reader takes is its standard input and output; the end message goes to
// standard error as well.
inline constexpr int kInputFd = 0;
inline constexpr int kOutputFd = 1;
inline constexpr int kErrorFd = 2;

// From now on a crash restores these terminal settings on tty_fd and switches mouse reporting off.
void ArmTerminalGuard(int tty_fd, const termios& start_settings);
// Arms it again with the settings first given (a child program may have left others behind).
void RearmTerminalGuard();
void DisarmTerminalGuard();

// Writes bytes straight to the terminal, whole; safe in a signal handler.
void WriteToTerminal(int fd, std::string_view bytes);

// The escape sequences that switch xterm mouse reporting on (button and drag, SGR coordinates)
// and off again.
inline constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
inline constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

}  // namespace platform::terminal
