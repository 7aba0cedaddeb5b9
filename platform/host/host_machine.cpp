// The host machine: the terminal console, drive C: on POSIX and the process environment.
#include "platform/host/host_machine.h"

#include <unistd.h>

#include "platform/host/host_console.h"
#include "platform/host/host_environment.h"
#include "platform/host/host_file_system.h"
#include "platform/host/host_printer.h"
#include "platform/host/host_process.h"
#include "platform/host/host_video_adapter.h"

namespace platform::host {
namespace {

class HostMachine final : public Machine {
 public:
  // The console's font is saved before the terminal is taken over, and put back after it is
  // given back for the last time.
  explicit HostMachine(const HostOptions& options)
      : video_(LinuxConsoleFont(kTerminalFd)),
        console_(options),
        process_(console_, start_signals_) {
    console_.SetHandOverListener(&video_);
  }
  Console& console() override { return console_; }
  FileSystem& files() override { return files_; }
  Environment& environment() override { return environment_; }
  VideoAdapter& video() override { return video_; }
  Process& process() override { return process_; }
  Printer& printer() override { return printer_; }

 private:
  static constexpr int kTerminalFd = 1;
  StartSignals start_signals_;  // first, before the console sets the reader's own handlers
  HostVideoAdapter video_;
  HostConsole console_;
  HostFileSystem files_;
  HostEnvironment environment_;
  HostProcess process_;
  HostPrinter printer_{environment_};
};

}  // namespace

bool StandardStreamsAreTerminal() { return ::isatty(0) != 0 && ::isatty(1) != 0; }

std::unique_ptr<Machine> CreateHostMachine(const HostOptions& options) {
  return std::make_unique<HostMachine>(options);
}

}  // namespace platform::host
