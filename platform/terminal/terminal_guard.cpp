// The terminal's emergency give-back, run from the signal handlers' hook: everything it touches
// is a lock-free atomic or a plain value written before the guard is armed.
#include "platform/terminal/terminal_guard.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/posix/signals.h"

namespace platform::terminal {
namespace {

std::atomic<bool> g_armed{false};
int g_tty_fd = -1;
termios g_start_settings{};

// Async-signal-safe: mouse reporting off, colours reset, cursor on, main screen, start settings.
void GiveBack() {
  if (!g_armed.exchange(false)) return;
  static constexpr char kGiveBack[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
  WriteToTerminal(g_tty_fd, kMouseOff);
  WriteToTerminal(g_tty_fd, kGiveBack);
  ::tcsetattr(g_tty_fd, TCSAFLUSH, &g_start_settings);
}

}  // namespace

void WriteToTerminal(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void ArmTerminalGuard(int tty_fd, const termios& start_settings) {
  g_tty_fd = tty_fd;
  g_start_settings = start_settings;
  posix::SetGiveBackHook(GiveBack);
  g_armed = true;
}

void RearmTerminalGuard() { g_armed = g_tty_fd >= 0; }

void DisarmTerminalGuard() { g_armed = false; }

}  // namespace platform::terminal
