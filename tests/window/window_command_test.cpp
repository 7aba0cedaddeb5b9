// A book's command in the window: its command line whole in a box over the screen, the window
// answering while it runs (drawn again at a new size), Ctrl-C interrupting the command while the
// reader goes on, and closing the window ending the command and whatever it started, the end
// kept for the reader.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/posix/host_process.h"
#include "platform/window/builtin_font.h"
#include "platform/window/command_box.h"
#include "support/forwarding_console.h"
#include "support/temp_dir.h"
#include "window_test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::window::Image;
using platform::window::WindowConsole;
using namespace window_test;

TEST(WindowCommandBox, TheCommandShowsWholeAndTheScreenAroundItStaysAsItWas) {
  platform::TextMemory screen;
  for (int row = 1; row <= platform::kRows; ++row) {
    for (int column = 1; column <= platform::kColumns; ++column) {
      screen.At(column, row) = {static_cast<std::uint8_t>('a' + (column + row) % 26), 0x07};
    }
  }
  std::string longest;  // a definition's or a chapter's command after the companion switch
  for (int i = 0; i < 255; ++i) longest += static_cast<char>('0' + i % 10);
  for (const std::string& command : {std::string("sh child.sh"), longest, std::string()}) {
    const platform::TextMemory boxed = platform::window::WithCommandBox(screen, command);
    std::string shown;  // the command's cells, in the order they are read
    int first_row = 0;
    int last_row = 0;
    for (int row = 1; row <= platform::kRows; ++row) {
      for (int column = 1; column <= platform::kColumns; ++column) {
        if (boxed.At(column, row).attribute != 0x1E) continue;
        shown += static_cast<char>(boxed.At(column, row).character);
        last_row = row;
        if (first_row == 0) first_row = row;
      }
    }
    EXPECT_EQ(shown.find_last_not_of(' ') + 1, command.size()) << boxed.Dump();
    EXPECT_EQ(shown.substr(0, command.size()), command) << boxed.Dump();
    if (!command.empty()) {
      EXPECT_EQ(last_row - first_row + 1, static_cast<int>((command.size() + 69) / 70));
    }
    const std::string dump = boxed.Dump();
    EXPECT_NE(dump.find("A command of this book is running"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Closing the window ends it and the reader"), std::string::npos) << dump;
    EXPECT_FALSE(boxed.cursor.visible);
    for (const int row : {1, 2, platform::kRows - 1, platform::kRows}) {
      EXPECT_EQ(boxed.RowText(row), screen.RowText(row)) << "row " << row;
    }
  }
}

// The console the host watches its child through: at each of the host's waits, once the child
// has said it started, the next step of the test runs.
class SteppedConsole final : public sim_test::ForwardingConsole {
 public:
  SteppedConsole(WindowConsole& window, fs::path started, std::vector<std::function<void()>> steps)
      : ForwardingConsole(window), started_(std::move(started)), steps_(std::move(steps)) {}
  void Delay(int ms) override {
    if (next_ < steps_.size() && fs::exists(started_)) steps_[next_++]();
    ForwardingConsole::Delay(ms);
  }
  std::size_t stepsTaken() const { return next_; }

 private:
  fs::path started_;
  std::vector<std::function<void()>> steps_;
  std::size_t next_ = 0;
};

TEST(WindowCommand, TheWindowShowsTheCommandAndAnswersUntilCtrlCOrClosingEndsIt) {
  struct Case {
    const char* title;
    std::function<void()> end;
    bool end_kept;  // the reader ends after the command
  };
  const Case cases[] = {
      {"Ctrl-C", [] { PushKey(SDLK_c, KMOD_LCTRL); }, false},
      {"the window closed", [] { PushQuit(); }, true},
  };
  for (const Case& c : cases) {
    auto machine = OpenWindowMachine();
    WindowConsole& window = WindowOf(*machine);
    test_support::TempDir dir;
    // The command starts one more program of its own, which must end with it.
    const std::string script = "sleep 1000 & echo $! > '" + (dir.path() / "grandchild").string() +
                               "'; : > '" + (dir.path() / "started").string() + "'; sleep 1000; " +
                               "echo went on > '" + (dir.path() / "after").string() + "'";
    const platform::FontPatterns& font = platform::window::BuiltInFont();
    SteppedConsole console(
        window, dir.path() / "started",
        {[&] {
           const Image frame = ShownFrame(window);
           EXPECT_NE(RowShowing(frame, font, "A command of this book is running"), 0) << c.title;
           EXPECT_NE(RowShowing(frame, font, script.substr(0, 40)), 0) << c.title;
           SDL_SetWindowSize(window.window(), 640, 480);
         },
         [&] {
           // Drawn again at the new size while the command runs, the box still over it.
           const Image shown = window.WindowImage();
           EXPECT_EQ(shown.width, 640) << c.title;
           EXPECT_NE(RowShowing(FrameOf(shown), font, script.substr(0, 40)), 0) << c.title;
           c.end();
         }});
    const platform::Settings settings;
    const platform::posix::StartSignals start;
    platform::posix::HostProcess process(console, start, settings);
    EXPECT_EQ(process.Execute("", "/c" + script), 0) << c.title;

    EXPECT_EQ(console.stepsTaken(), 2u) << c.title;
    EXPECT_FALSE(fs::exists(dir.path() / "after")) << c.title << ": the command went on";
    EXPECT_EQ(window.StopPending(), c.end_kept) << c.title;
    EXPECT_EQ(RowShowing(ShownFrame(window), font, "A command of this book is running"), 0)
        << c.title << ": the box stayed";
    std::ifstream pid_file(dir.path() / "grandchild");
    pid_t grandchild = 0;
    ASSERT_TRUE(pid_file >> grandchild) << c.title;
    // A program the command left running in the background outlives Ctrl-C, as under a shell
    // (it ignores the interrupt); closing the window ends it too.
    EXPECT_EQ(ProcessGone(grandchild), c.end_kept) << c.title;
    ::kill(grandchild, SIGKILL);
  }
}

}  // namespace
