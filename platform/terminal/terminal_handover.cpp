// Handing the terminal over and taking it back: to a child program, to the shell while the
// reader is stopped (Ctrl-Z, SIGTSTP) until it is continued (SIGCONT), and at the end.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/terminal/host_console.h"
#include "platform/posix/signals.h"
#include "platform/terminal/terminal_guard.h"

namespace platform::terminal {
namespace {
constexpr int kInputFd = 0;
constexpr int kOutputFd = 1;
constexpr int kErrorFd = 2;
}  // namespace

void HostConsole::RestoreStartMode() {
  if (!active_) return;
  ReleaseTerminal();
  // Keys typed ahead and mouse reports still in flight belong to the reader, not to the shell.
  ::tcflush(kInputFd, TCIFLUSH);
  if (!end_message_.empty()) {
    // On the terminal's normal screen, and in standard error wherever that goes.
    const std::string line = Cp437ToUtf8(end_message_) + "\n";
    if (::isatty(kErrorFd) == 0) WriteToTerminal(kOutputFd, line);
    WriteToTerminal(kErrorFd, line);
    end_message_.clear();
  }
}

bool HostConsole::TooSmall() const { return LINES < kRows || COLS < kColumns; }

bool HostConsole::KeepEndMessage(const std::string& text) {
  if (!active_) return false;
  end_message_ = text;
  return TooSmall();
}

void HostConsole::ReleaseTerminal() {
  if (!active_) return;
  AwaitLastAnswer();
  HandBackToCurses();
  if (hand_over_ != nullptr) hand_over_->GivenBack();
  if (mouse_) WriteToTerminal(kOutputFd, kMouseOff);
  curs_set(1);
  endwin();  // the main screen, and echo and line mode as found at start
  active_ = false;
  DisarmTerminalGuard();
}

void HostConsole::ReclaimTerminal() {
  if (active_) {
    // Still ours, but whoever had it meanwhile (a stop we did not ask for) may have changed
    // the modes and the screen.
    reset_prog_mode();
    if (mouse_) WriteToTerminal(kOutputFd, kMouseOn);
    clearok(curscr, TRUE);
    full_redraw_ = true;
  } else {
    Activate();  // tells the hand-over listener
  }
  Present();
}

void HostConsole::TakeJobControl() {
  const bool stop = posix::TakeStopRequest() || suspend_pending_;
  suspend_pending_ = false;
  if (stop) Suspend();
  if (posix::TakeContinued()) ReclaimTerminal();  // continued after a stop from elsewhere (SIGSTOP)
}

// Without job control (SIGTSTP ignored at start) Ctrl-Z does nothing: no one could continue us.
void HostConsole::Suspend() {
  if (!active_ || !posix::StopAllowed()) return;
  ReleaseTerminal();
  posix::StopProcess();
  posix::TakeContinued();  // the continue that ends this stop is answered here
  ReclaimTerminal();
}

}  // namespace platform::terminal
