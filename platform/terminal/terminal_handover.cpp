// Handing the terminal over and taking it back: to a child program, to the shell while the
// reader is stopped (Ctrl-Z, SIGTSTP) until it is continued (SIGCONT), and at the end.
#include <termios.h>
#include <unistd.h>

#include "platform/terminal/host_console.h"
#include "platform/posix/signals.h"
#include "platform/terminal/terminal_guard.h"

namespace platform::terminal {

void HostConsole::RestoreStartMode() {
  if (!active_) return;
  ReleaseTerminal();
  // Keys typed ahead and mouse reports still in flight belong to the reader, not to the shell.
  ::tcflush(kInputFd, TCIFLUSH);
  if (!end_message_.empty()) {
    // On the terminal's normal screen, and in standard error wherever that goes.
    const std::string line = TerminalText(codePage(), end_message_, charset_) + "\n";
    if (::isatty(kErrorFd) == 0) WriteToTerminal(kOutputFd, line);
    WriteToTerminal(kErrorFd, line);
    end_message_.clear();
  }
}

bool HostConsole::TooSmall() const { return rows_ < kRows || columns_ < kColumns; }

bool HostConsole::KeepEndMessage(const std::string& text) {
  if (!active_) return false;
  end_message_ = text;
  return TooSmall();
}

void HostConsole::ReleaseTerminal() {
  if (!active_) return;
  AwaitLastAnswer();
  HandBackFrames();
  if (hand_over_ != nullptr) hand_over_->GivenBack();
  if (mouse_) WriteToTerminal(kOutputFd, kMouseOff);
  ShowCursor(true);
  // The terminal's own colours, the cursor on a cleared bottom line (where a shell goes on when
  // there is no alternate screen to leave), the main screen, and the modes as found at start.
  const ConsoleCodes& codes = console_codes_;
  WriteToTerminal(kOutputFd, (codes.default_colours.empty() ? codes.attributes_off
                                                            : codes.default_colours) +
                                 codes.move_to(rows_, 1) + codes.erase_line_end + codes.leave);
  ::tcsetattr(kInputFd, TCSADRAIN, &start_settings_);
  active_ = false;
  DisarmTerminalGuard();
}

void HostConsole::ReclaimTerminal() {
  if (active_) {
    // Still ours, but whoever had it meanwhile (a stop we did not ask for) may have changed
    // the modes and the screen.
    ::tcsetattr(kInputFd, TCSANOW, &reader_settings_);
    if (mouse_) WriteToTerminal(kOutputFd, kMouseOn);
    if (encoder_) encoder_->Spoiled();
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
