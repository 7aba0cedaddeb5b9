// The host machine: the terminal console and its adapter over the POSIX services.
#include "platform/terminal/host_machine.h"

#include <unistd.h>

#include <utility>

#include "platform/posix/posix_machine.h"
#include "platform/terminal/host_console.h"
#include "platform/terminal/host_video_adapter.h"

namespace platform::terminal {
namespace {

class HostMachine final : public posix::PosixMachine {
 public:
  // The console's font is saved before the terminal is taken over, and put back after it is
  // given back for the last time.
  HostMachine(Settings settings, const HostOptions& options)
      : PosixMachine(console_, std::move(settings)),
        video_(LinuxConsoleFont(kTerminalFd)),
        console_(options, PosixMachine::settings()) {
    console_.SetHandOverListener(&video_);
  }
  Console& console() override { return console_; }
  VideoAdapter& video() override { return video_; }

 private:
  static constexpr int kTerminalFd = 1;
  HostVideoAdapter video_;
  HostConsole console_;
};

}  // namespace

bool StandardStreamsAreTerminal() { return ::isatty(0) != 0 && ::isatty(1) != 0; }

std::unique_ptr<Machine> CreateHostMachine(Settings settings, const HostOptions& options) {
  return std::make_unique<HostMachine>(std::move(settings), options);
}

}  // namespace platform::terminal
