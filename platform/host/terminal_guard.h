// Process-wide terminal safety for the console: the signals it answers (end requests, window
// size changes) and the give-back of the terminal on every way out, a crash included. Signal
// handlers can only reach process-wide state, so this is the one place that keeps some.
#pragma once

#include <termios.h>

#include <string_view>

namespace platform::host {

// Installs the handlers once. Signals whose default ends the program without a fault (SIGTERM,
// SIGHUP, SIGINT, SIGUSR1, SIGALRM, SIGXCPU, the real-time ones...) ask the reader to end;
// SIGTSTP asks it to stop and SIGCONT says it was continued; SIGWINCH marks a resize; SIGPIPE
// and SIGXFSZ only make the write fail with its error; faults (SIGSEGV, SIGABRT, SIGQUIT...),
// std::terminate and exit give the terminal back first. A signal ignored at start stays ignored.
void InstallTerminalGuard();
// From now on a crash restores these terminal settings on tty_fd and switches mouse reporting off.
void ArmTerminalGuard(int tty_fd, const termios& start_settings);
// Arms it again with the settings first given (a child program may have left others behind).
void RearmTerminalGuard();
void DisarmTerminalGuard();
// Runs first on every emergency give-back (a fatal signal, std::terminate, exit), armed or not;
// it must be async-signal-safe. nullptr removes it.
void SetEmergencyHook(void (*hook)());

bool EndRequested();     // a signal asking the reader to end arrived
bool TakeResize();       // true once after each SIGWINCH
bool TakeStopRequest();  // true once after each SIGTSTP
bool TakeContinued();    // true once after each SIGCONT
// False when the program started with SIGTSTP ignored: nobody could continue it.
bool StopAllowed();
// Stops the process as job control expects (SIGTSTP, default action) and returns once it is
// continued. In a process group no shell controls, the kernel drops the stop: it returns at once.
void StopProcess();
// Readable whenever a signal above arrived, so a poll() wakes for it; Drain empties it.
int SignalWakeFd();
void DrainSignalWake();

// Writes bytes straight to the terminal, past curses; safe in a signal handler.
void WriteToTerminal(int fd, std::string_view bytes);

// The escape sequences that switch xterm mouse reporting on (button and drag, SGR coordinates)
// and off again.
inline constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
inline constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

}  // namespace platform::host
