// The window machine: only the console differs from the terminal's machine.
#include "platform/window/window_machine.h"

#include <utility>

#include "platform/posix/posix_machine.h"
#include "platform/window/window_video_adapter.h"

namespace platform::window {
namespace {

// Layers the window console and its video adapter over the POSIX machine, so callers reach them
// through the two overridden accessors while the rest comes from PosixMachine.
class WindowMachine final : public posix::PosixMachine {
 public:
  // The base is constructed before the members, so PosixMachine receives a reference to a console
  // that does not exist yet. console_ must stay declared before video_, which keeps a reference to
  // it.
  WindowMachine(Settings settings, const WindowOptions& options)
      : PosixMachine(console_, std::move(settings)), console_(options), video_(console_) {}
  Console& console() override { return console_; }
  VideoAdapter& video() override { return video_; }

 private:
  WindowConsole console_;
  WindowVideoAdapter video_;
};

}  // namespace

std::unique_ptr<Machine> CreateWindowMachine(Settings settings, const WindowOptions& options) {
  return std::make_unique<WindowMachine>(std::move(settings), options);
}

}  // namespace platform::window
