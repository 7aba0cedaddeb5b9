// The window machine: only the console differs from the terminal's machine.
#include "platform/window/window_machine.h"

#include "platform/host/host_environment.h"
#include "platform/host/host_file_system.h"
#include "platform/host/host_printer.h"
#include "platform/host/host_process.h"
#include "platform/window/window_video_adapter.h"

namespace platform::window {
namespace {

class WindowMachine final : public Machine {
 public:
  explicit WindowMachine(const WindowOptions& options)
      : console_(options), video_(console_), process_(console_, start_signals_) {}
  Console& console() override { return console_; }
  FileSystem& files() override { return files_; }
  Environment& environment() override { return environment_; }
  VideoAdapter& video() override { return video_; }
  Process& process() override { return process_; }
  Printer& printer() override { return printer_; }

 private:
  host::StartSignals start_signals_;  // first, before anything sets the reader's own handlers
  WindowConsole console_;
  host::HostFileSystem files_;
  host::HostEnvironment environment_;
  WindowVideoAdapter video_;
  host::HostProcess process_;
  host::HostPrinter printer_{environment_};
};

}  // namespace

std::unique_ptr<Machine> CreateWindowMachine(const WindowOptions& options) {
  return std::make_unique<WindowMachine>(options);
}

}  // namespace platform::window
