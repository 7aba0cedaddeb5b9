// Handing the terminal over and taking it back: to a child program, and to the shell while the
// reader is stopped (Ctrl-Z, SIGTSTP) until it is continued (SIGCONT).
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/host/host_console.h"
#include "platform/host/terminal_guard.h"

namespace platform::host {
namespace {
constexpr int kOutputFd = 1;
}  // namespace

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
  const bool stop = TakeStopRequest() || suspend_pending_;
  suspend_pending_ = false;
  if (stop) Suspend();
  if (TakeContinued()) ReclaimTerminal();  // continued after a stop from elsewhere (SIGSTOP)
}

// Without job control (SIGTSTP ignored at start) Ctrl-Z does nothing: no one could continue us.
void HostConsole::Suspend() {
  if (!active_ || !StopAllowed()) return;
  ReleaseTerminal();
  StopProcess();
  TakeContinued();  // the continue that ends this stop is answered here
  ReclaimTerminal();
}

}  // namespace platform::host
