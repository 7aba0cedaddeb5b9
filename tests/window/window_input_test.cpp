// Input in the window, from SDL events to what the reader's toolkit reads: keys as the same
// KeyCodes the terminal gives, typed characters through text input in code page 437, clicks at
// the cell under the pointer, the wheel and drags as mouse moves, Ctrl-C as Ctrl-Break, closing
// the window as the end request, and the window's own keys (Alt-Enter, F12) kept from the reader.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "maker/book_source.h"
#include "maker/dos_stub.h"
#include "platform/run_time.h"
#include "screen/toolkit.h"
#include "support/temp_dir.h"
#include "window_png.h"
#include "window_test_support.h"

namespace {

using platform::InputEvent;
using platform::MouseButton;
using platform::MouseDirection;
using platform::window::WindowConsole;
using namespace window_test;
namespace k = screen::key;

// A window machine with the toolkit over it, as the reader has them.
struct WindowReader {
  std::unique_ptr<platform::Machine> machine;
  platform::RunTime run_time;
  screen::Toolkit toolkit;
  explicit WindowReader(platform::window::WindowOptions options = {})
      : machine(OpenWindowMachine(std::move(options))),
        run_time(*machine, 64 * 1024),
        toolkit(*machine, run_time) {}
  WindowConsole& console() { return WindowOf(*machine); }
};

TEST(WindowInput, KeysReachTheToolkitAsTheTerminalsKeyCodes) {
  struct Case {
    std::string name;
    std::function<void()> press;
    screen::KeyCode expected;
  };
  const std::vector<Case> cases = {
      {"Up", [] { PushKey(SDLK_UP); }, k::kUp},
      {"Down", [] { PushKey(SDLK_DOWN); }, k::kDown},
      {"PgUp", [] { PushKey(SDLK_PAGEUP); }, k::kPgUp},
      {"PgDn", [] { PushKey(SDLK_PAGEDOWN); }, k::kPgDn},
      {"Home", [] { PushKey(SDLK_HOME); }, k::kHome},
      {"End", [] { PushKey(SDLK_END); }, k::kEnd},
      {"Ctrl-Home", [] { PushKey(SDLK_HOME, KMOD_LCTRL); }, 119 + 128},
      {"keypad 8, Num Lock off", [] { PushKey(SDLK_KP_8); }, k::kUp},
      {"keypad 8, Num Lock on",
       [] {
         PushKey(SDLK_KP_8, KMOD_NUM);
         PushText("8");
       },
       '8'},
      {"F1", [] { PushKey(SDLK_F1); }, k::kF1},
      {"F10", [] { PushKey(SDLK_F10); }, 68 + 128},
      {"Shift-F1", [] { PushKey(SDLK_F1, KMOD_LSHIFT); }, 84 + 128},
      {"Alt-P, its text dropped",
       [] {
         PushKey(SDLK_p, KMOD_LALT);
         PushText("p");
       },
       k::kAltP},
      {"Alt-D", [] { PushKey(SDLK_d, KMOD_LALT); }, k::kAltD},
      {"Esc", [] { PushKey(SDLK_ESCAPE); }, k::kEsc},
      {"Enter", [] { PushKey(SDLK_RETURN); }, k::kEnter},
      {"keypad Enter", [] { PushKey(SDLK_KP_ENTER); }, k::kEnter},
      {"Backspace", [] { PushKey(SDLK_BACKSPACE); }, 8},
      {"Tab", [] { PushKey(SDLK_TAB); }, 9},
      {"Shift-Tab", [] { PushKey(SDLK_TAB, KMOD_LSHIFT); }, 15 + 128},
      {"Ctrl-A", [] { PushKey(SDLK_a, KMOD_LCTRL); }, 1},
      {"typed a",
       [] {
         PushKey(SDLK_a);
         PushText("a");
       },
       'a'},
      {"typed Q with Shift",
       [] {
         PushKey(SDLK_q, KMOD_LSHIFT);
         PushText("Q");
       },
       'Q'},
      {"typed e acute (code page 437: 130)", [] { PushText("\xc3\xa9"); }, 130},
      {"AltGr-q typing @",
       [] {
         PushKey(SDLK_q, KMOD_RALT);
         PushText("@");
       },
       '@'},
  };
  WindowReader reader;
  for (const Case& c : cases) {
    c.press();
    EXPECT_EQ(reader.toolkit.ReadKeyCode(), c.expected) << c.name;
    EXPECT_FALSE(reader.console().InputWaiting()) << c.name << " left more input behind";
  }
}

TEST(WindowInput, TypedTextWithoutACodePageCharacterIsDropped) {
  WindowReader reader;
  PushText("\xe2\x82\xac");  // the euro sign
  PushText("x");
  EXPECT_EQ(reader.toolkit.ReadKeyCode(), 'x');
}

TEST(WindowInput, CtrlCAndCtrlBreakAreCtrlBreakAndNeverAKey) {
  WindowReader reader;
  for (const SDL_Keycode key : {SDLK_c, SDLK_PAUSE}) {
    PushKey(key, KMOD_LCTRL);
    EXPECT_TRUE(reader.console().TakeBreak()) << SDL_GetKeyName(key);
    EXPECT_FALSE(reader.console().TakeBreak()) << SDL_GetKeyName(key);
    EXPECT_FALSE(reader.console().InputWaiting()) << SDL_GetKeyName(key);
  }
}

TEST(WindowInput, AClickReachesTheCellUnderThePointer) {
  WindowReader reader;
  WindowConsole& console = reader.console();
  for (const auto& [column, row] : std::vector<std::pair<int, int>>{{40, 12}, {1, 1}, {80, 25}}) {
    const SDL_Point at = CellCentre(console, column, row);
    PushMouseButton(at.x, at.y, SDL_BUTTON_LEFT, true);
    EXPECT_EQ(reader.toolkit.ReadKeyCode(), k::kLeftButton);
    const platform::MouseState mouse = console.ReadMouse();
    EXPECT_EQ(mouse.column, column);
    EXPECT_EQ(mouse.row, row);
    EXPECT_TRUE(mouse.left);
    PushMouseButton(at.x, at.y, SDL_BUTTON_LEFT, false);
    EXPECT_EQ(console.ReadInput(0), InputEvent::Release(MouseButton::Left));
    EXPECT_FALSE(console.ReadMouse().left);
  }
  const SDL_Point at = CellCentre(console, 5, 6);
  PushMouseButton(at.x, at.y, SDL_BUTTON_RIGHT, true);
  EXPECT_EQ(reader.toolkit.ReadKeyCode(), k::kRightButton);
}

TEST(WindowInput, TheWheelAndDragsAreMouseMovesAndAPointerMovedAloneIsNot) {
  WindowReader reader;
  WindowConsole& console = reader.console();
  PushWheel(1);
  EXPECT_EQ(reader.toolkit.ReadKeyCode(), k::kMouseUp);
  PushWheel(-2);
  EXPECT_EQ(reader.toolkit.ReadKeyCode(), k::kMouseDown);
  EXPECT_EQ(reader.toolkit.ReadKeyCode(), k::kMouseDown);

  const SDL_Point a = CellCentre(console, 10, 10);
  const SDL_Point below = CellCentre(console, 10, 12);
  const SDL_Point right = CellCentre(console, 14, 12);
  PushMotion(below.x, below.y);
  EXPECT_FALSE(console.InputWaiting());
  EXPECT_EQ(console.ReadMouse().row, 12);

  PushMouseButton(a.x, a.y, SDL_BUTTON_LEFT, true);
  EXPECT_EQ(reader.toolkit.ReadKeyCode(), k::kLeftButton);
  PushMotion(a.x + 1, a.y);  // inside the same cell
  PushMotion(below.x, below.y);
  EXPECT_EQ(reader.toolkit.ReadKeyCode(), k::kMouseDown);
  PushMotion(right.x, right.y);
  EXPECT_EQ(reader.toolkit.ReadKeyCode(), k::kMouseRight);
  const SDL_Point up_left = CellCentre(console, 11, 9);  // three up, three left: up wins
  PushMotion(up_left.x, up_left.y);
  EXPECT_EQ(reader.toolkit.ReadKeyCode(), k::kMouseUp);
  EXPECT_FALSE(console.InputWaiting());
}

// The middle button is no key, but a drag with it scrolls as in the terminal.
TEST(WindowInput, AMiddleButtonDragIsAMouseMove) {
  WindowReader reader;
  WindowConsole& console = reader.console();
  const SDL_Point a = CellCentre(console, 10, 10);
  const SDL_Point below = CellCentre(console, 10, 13);
  PushMouseButton(a.x, a.y, SDL_BUTTON_MIDDLE, true);
  PushMotion(below.x, below.y);
  EXPECT_EQ(reader.toolkit.ReadKeyCode(), k::kMouseDown);  // the press itself is no key
  EXPECT_TRUE(console.ReadMouse().middle);
  PushMouseButton(below.x, below.y, SDL_BUTTON_MIDDLE, false);
  EXPECT_FALSE(console.ReadMouse().middle);
}

TEST(WindowInput, ClosingTheWindowEndsTheReaderAfterAPictureOfThatMoment) {
  test_support::TempDir dir;
  const std::string picture = (dir.path() / "end.png").string();
  platform::window::WindowOptions options;
  options.screenshot_path = picture;
  WindowReader reader(options);
  reader.toolkit.WriteAt(1, 1, {14, 1}, "The last page");
  reader.console().Present();
  const platform::window::Image shown = reader.console().TextModePicture();
  PushQuit();
  EXPECT_EQ(reader.toolkit.ReadKeyCode(), k::kEsc);
  EXPECT_TRUE(reader.toolkit.TerminateRequested());
  EXPECT_EQ(ReadPng(picture), shown);
  // Once: what the reader draws on its way out is not pictured again.
  std::filesystem::remove(picture);
  reader.toolkit.WriteAt(1, 1, {14, 1}, "Leaving");
  EXPECT_EQ(reader.console().ReadInput(-1)->kind, InputEvent::Kind::Terminate);
  EXPECT_FALSE(std::filesystem::exists(picture));
}

TEST(WindowInput, F12WritesThePictureOnlyWhenAFileIsSetAndIsElseAKey) {
  test_support::TempDir dir;
  const std::string picture = (dir.path() / "f12.png").string();
  platform::window::WindowOptions options;
  options.screenshot_path = picture;
  {
    WindowReader reader(options);
    reader.toolkit.WriteAt(30, 12, {15, 4}, "pictured");
    PushKey(SDLK_F12);
    EXPECT_FALSE(reader.console().InputWaiting());
    EXPECT_EQ(ReadPng(picture), reader.console().TextModePicture());
    EXPECT_FALSE(std::filesystem::exists(picture + ".part"));
  }
  WindowReader plain;
  PushKey(SDLK_F12);
  EXPECT_EQ(plain.toolkit.ReadKeyCode(), 134 + 6);
}

// A picture is the text mode's own, pixel for pixel, in a window of any size: what the test
// window (where every text-mode pixel covers a window pixel) shows of it; a narrow window drops
// pixel columns, and a w would show as a v.
TEST(WindowInput, PicturesAreTheTextModesOwnSizeWhateverTheWindow) {
  for (const int cell_width : {9, 8}) {
    const platform::window::WindowSize own{80 * cell_width, 400};
    platform::window::Image exact;
    {
      platform::window::WindowOptions options;
      options.cell_width = cell_width;
      WindowReader reader(options);
      reader.toolkit.WriteAt(1, 1, {15, 1}, "hyperword www");
      reader.console().Present();
      exact = ShownFrame(reader.console(), cell_width);
    }
    ASSERT_EQ(exact.width, own.width);
    for (const platform::window::WindowSize size :
         {platform::window::WindowSize{534, 400}, platform::window::WindowSize{1000, 700}}) {
      test_support::TempDir dir;
      const std::string picture = (dir.path() / "f12.png").string();
      platform::window::WindowOptions options;
      options.cell_width = cell_width;
      options.size = size;
      options.screenshot_path = picture;
      WindowReader reader(options);
      reader.toolkit.WriteAt(1, 1, {15, 1}, "hyperword www");
      PushKey(SDLK_F12);
      EXPECT_FALSE(reader.console().InputWaiting());
      EXPECT_EQ(ReadPng(picture), exact)
          << "cells of " << cell_width << " in a window of " << size.width << " x " << size.height;
    }
  }
}

TEST(WindowInput, AltEnterSwitchesFullScreenAndIsNoKey) {
  WindowReader reader;
  WindowConsole& console = reader.console();
  ASSERT_FALSE(console.FullScreen());
  PushKey(SDLK_RETURN, KMOD_LALT);
  EXPECT_FALSE(console.InputWaiting());
  EXPECT_TRUE(console.FullScreen());
  PushKey(SDLK_RETURN, KMOD_LALT);
  EXPECT_FALSE(console.InputWaiting());
  EXPECT_FALSE(console.FullScreen());
}

}  // namespace

namespace {

// SIGTERM and SIGHUP mark an end request for the whole process, so each is sent in a process of
// its own.
TEST(WindowInputDeathTest, SignalsToEndAreEndRequestsWithAPicture) {
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    test_support::TempDir dir;
    const std::string picture = (dir.path() / "signal.png").string();
    EXPECT_EXIT(
        {
          platform::window::WindowOptions options;
          options.screenshot_path = picture;
          WindowReader reader(options);
          reader.toolkit.WriteAt(1, 25, {0, 7}, "status");
          std::raise(signal_number);
          const bool ended =
              reader.toolkit.ReadKeyCode() == k::kEsc && reader.toolkit.TerminateRequested();
          std::exit(ended ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "signal " << signal_number;
    const platform::window::Image image = ReadPng(picture);
    EXPECT_EQ(image.width, 720) << "signal " << signal_number;
  }
}

}  // namespace

namespace {

// Without a display SDL falls back to its offscreen driver by itself; the reader would then wait
// for keys in a window nobody sees. Asked for by name (as these tests do), the driver serves.
TEST(WindowOpen, WithoutADisplayNoUnseenWindowIsOpened) {
  ::unsetenv("SDL_VIDEODRIVER");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");  // the fallback SDL would pick
  platform::window::WindowOptions options;
  options.size = kTestWindow;
  try {
    platform::window::WindowConsole console(options);
    ADD_FAILURE() << "a window was opened on SDL's offscreen driver unasked";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("no display"), std::string::npos) << error.what();
  }
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

// The real program asked for its window where there is no display of any kind: its own message
// is all it says, with no line of SDL's or of a display library's before it.
TEST(WindowOpen, WithoutADisplayTheReaderAloneSaysWhy) {
  test_support::TempDir dir;
  maker::BookSource source;
  source.AddChapter("Only", {"text"});
  const std::vector<std::uint8_t> bytes = maker::BuildBook(source, maker::MinimalDosStub());
  const std::string book = (dir.path() / "book.exe").string();
  std::ofstream(book, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER '" +
      std::string(EBOOK_BINARY) + "' --window '" + book + "' 2>&1 </dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string said;
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) said.append(buffer, n);
  EXPECT_NE(::pclose(pipe), 0);
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "more than one line: " << said;
  EXPECT_NE(said.find("no window can be opened: there is no display"), std::string::npos) << said;
}

}  // namespace
