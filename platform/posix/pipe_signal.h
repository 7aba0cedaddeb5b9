// SIGPIPE held back while the printer writes to a command or a print server that may have gone
// away: the write then fails with EPIPE instead of the signal ending the reader.
#pragma once

#include <signal.h>
#include <time.h>

namespace platform::posix {

class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    ::sigemptyset(&pipe_signal_);
    ::sigaddset(&pipe_signal_, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_signal_, &previous_);
  }
  // A SIGPIPE raised meanwhile is taken, not delivered when the mask is put back.
  ~PipeSignalHeld() {
    const timespec no_wait{};
    while (::sigtimedwait(&pipe_signal_, nullptr, &no_wait) == SIGPIPE) {
    }
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

 private:
  sigset_t pipe_signal_;
  sigset_t previous_;
};

}  // namespace platform::posix
