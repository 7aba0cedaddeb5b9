// The window console: SDL's event queue pumped into the reader's input queue, the text memory
// drawn into the window's own surface whenever it changed, and the end requests (the window
// closed, or SIGTERM, SIGHUP, SIGINT through the terminal console's signal guard).
#include "platform/window/window_console.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/posix/signals.h"
#include "platform/visible_text.h"
#include "platform/window/builtin_font.h"
#include "platform/window/command_box.h"
#include "platform/window/png_file.h"
#include "platform/window/sdl_library.h"

namespace platform::window {
namespace {

// SDL's own wait cannot be woken by a signal, so waits are cut into slices this long.
constexpr int kWaitSliceMs = 20;

std::uint64_t NowMs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + Sdl().GetError());
}

}  // namespace

WindowConsole::WindowConsole(const WindowOptions& options)
    : CoreConsole(NowMs), options_(options), font_(BuiltInFont()) {
  if (options_.cell_width != 8) options_.cell_width = 9;
  try {
    Sdl();
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(std::string("no window can be opened: ") + error.what());
  }
  // The end requests are the terminal guard's, the same for both consoles.
  Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The picture is scaled here, so the window's surface needs no renderer behind it.
  Sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  posix::InstallSignalHandlers();
  // SDL tries a Wayland display even where none is named, and libwayland then prints an error
  // of its own before the reader can say why no window opens: without one named it is skipped.
  if (!options_.video_driver_named && !options_.wayland_display_named)
    Sdl().SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen,dummy");
  if (Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) Fail("no window can be opened");
  // Without a display SDL falls back to drivers that show nothing, where the reader would wait
  // unseen for keys that never come; those only serve when asked for by name (as the tests do).
  const std::string driver = Sdl().GetCurrentVideoDriver();
  if ((driver == "offscreen" || driver == "dummy") && !options_.video_driver_named) {
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(
        "no window can be opened: there is no display (DISPLAY or "
        "WAYLAND_DISPLAY is not set)");
  }
  WindowSize size;
  if (options_.size) {
    size = *options_.size;
  } else {
    SDL_Rect usable{0, 0, 640, 480};
    Sdl().GetDisplayUsableBounds(0, &usable);
    size = OpeningSize(usable.w, usable.h, kRows * kGlyphHeight);
  }
  window_ =
      Sdl().CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         size.width, size.height, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    const std::string why = Sdl().GetError();
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("no window can be opened: " + why);
  }
  Sdl().SetWindowMinimumSize(window_, kColumns * 4, kRows * 8);
  Sdl().StartTextInput();
  text_.cursor.visible = false;
}

WindowConsole::~WindowConsole() {
  Sdl().StopTextInput();
  Sdl().DestroyWindow(window_);
  Sdl().QuitSubSystem(SDL_INIT_VIDEO);
  // The window is gone with the report in it: standard error keeps its line.
  if (!end_message_.empty()) std::fprintf(stderr, "%s\n", Cp437ToUtf8(end_message_).c_str());
}

bool WindowConsole::KeepEndMessage(const std::string& text) {
  end_message_ = text;
  return false;
}

TextMemory WindowConsole::Shown() const {
  return running_command_ ? WithCommandBox(text_, *running_command_) : text_;
}

void WindowConsole::Present() {
  const TextMemory screen = Shown();
  if (shown_ && *shown_ == screen && shown_font_ == font_) return;
  SDL_Surface* surface = Sdl().GetWindowSurface(window_);
  if (surface == nullptr) return;  // minimised, or the driver has none now: drawn when it comes
  const Image frame = RenderTextMode(screen, font_, options_.cell_width);
  const Image image = ScaleToWindow(frame, surface->w, surface->h);
  if (SDL_MUSTLOCK(surface)) Sdl().LockSurface(surface);
  Sdl().ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGB888, image.pixels.data(),
                      image.width * 4, surface->format->format, surface->pixels, surface->pitch);
  if (SDL_MUSTLOCK(surface)) Sdl().UnlockSurface(surface);
  Sdl().UpdateWindowSurface(window_);
  shown_ = screen;
  shown_font_ = font_;
}

Image WindowConsole::TextModePicture() const {
  return RenderTextMode(Shown(), font_, options_.cell_width);
}

Image WindowConsole::WindowImage() {
  Present();
  SDL_Surface* surface = Sdl().GetWindowSurface(window_);
  if (surface == nullptr) return {};
  Image image(surface->w, surface->h);
  if (SDL_MUSTLOCK(surface)) Sdl().LockSurface(surface);
  Sdl().ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                      surface->pitch, SDL_PIXELFORMAT_RGB888, image.pixels.data(), image.width * 4);
  if (SDL_MUSTLOCK(surface)) Sdl().UnlockSurface(surface);
  for (std::uint32_t& pixel : image.pixels) pixel &= 0xFFFFFF;
  return image;
}

void WindowConsole::RestoreStartMode() {
  font_ = BuiltInFont(codePage());
  font_loaded_ = false;
  Present();
}

// The window stays in sight while a command runs: it shows the command and keeps answering
// (the host pumps it through Delay), so it can be redrawn, and closed to end the command.
bool WindowConsole::ShowRunningCommand(const std::optional<std::string>& command) {
  running_command_ = command;
  Present();
  return true;
}

void WindowConsole::CodePageChanged() {
  if (!font_loaded_) font_ = BuiltInFont(codePage());
}

void WindowConsole::LoadGlyphs(const std::uint8_t* patterns, int height, int count, int first) {
  font_loaded_ = true;
  window::LoadGlyphs(font_, patterns, height, count, first);
}

bool WindowConsole::FullScreen() const {
  return (Sdl().GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// The picture of the moment the end was asked for, before the reader starts taking its
// screens down. It is the text mode's own image, whatever the window's size.
void WindowConsole::SavePicture() {
  if (!options_.screenshot_path) return;
  const std::string why = WritePngFile(*options_.screenshot_path, TextModePicture());
  if (!why.empty()) {
    std::fprintf(stderr, "%s: the picture cannot be written to %s: %s\n",
                 VisibleText(options_.program_name).c_str(),
                 VisibleText(*options_.screenshot_path).c_str(), why.c_str());
  }
}

void WindowConsole::Pump(int wait_ms) {
  SDL_Event event;
  if (wait_ms != 0 && Sdl().WaitEventTimeout(
                          &event, wait_ms < 0 ? kWaitSliceMs : std::min(wait_ms, kWaitSliceMs))) {
    Handle(event);
  }
  while (Sdl().PollEvent(&event)) Handle(event);
  if (posix::EndRequested()) core_.End();
  if (core_.EndPending() && !end_picture_taken_) {
    end_picture_taken_ = true;
    SavePicture();
  }
}

void WindowConsole::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      core_.End();
      break;
    case SDL_WINDOWEVENT:
      // A new size or an uncovered window: its surface is drawn again in full.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED) {
        shown_.reset();
        Present();
      }
      break;
    case SDL_KEYDOWN:
      HandleKey(event.key);
      break;
    case SDL_TEXTINPUT:
      HandleText(event.text.text);
      break;
    case SDL_MOUSEMOTION:
      HandleMouse(event.motion.x, event.motion.y, std::nullopt, false);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      HandleMouse(event.button.x, event.button.y, event.button.button,
                  event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL: {
      int notches = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      for (int i = 0; i < std::min(std::abs(notches), 8); ++i) {
        core_.Put(InputEvent::Move(notches > 0 ? MouseDirection::Up : MouseDirection::Down));
      }
      break;
    }
    default:
      break;
  }
}

void WindowConsole::HandleKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode code = key.keysym.sym;
  const std::uint16_t modifiers = key.keysym.mod;
  const bool any_modifier = (modifiers & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT)) != 0;
  if ((code == SDLK_RETURN || code == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0) {
    Sdl().SetWindowFullscreen(window_, FullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    shown_.reset();
    swallow_text_ = true;
    return;
  }
  if (code == SDLK_PAUSE && (modifiers & KMOD_CTRL) != 0) {
    core_.Break();  // the real Ctrl-Break key
    return;
  }
  if (code == SDLK_F12 && !any_modifier && options_.screenshot_path) {
    SavePicture();
    swallow_text_ = true;
    return;
  }
  const KeyPress press = TranslateKeyPress(code, modifiers);
  swallow_text_ = press.swallows_text;
  if (press.event) core_.Put(*press.event);
}

void WindowConsole::HandleText(const char* utf8) {
  if (swallow_text_) return;
  for (const InputEvent& key : TypedKeys(utf8, codePage())) core_.Put(key);
}

std::pair<int, int> WindowConsole::CellAt(int window_x, int window_y) {
  int width = 0;
  int height = 0;
  Sdl().GetWindowSize(window_, &width, &height);
  return CellAtPoint(window_x, window_y, width, height, options_.cell_width);
}

// The pointer over a cell and the buttons go through the input core's mouse tracker, as the
// terminal's mouse reports do.
void WindowConsole::HandleMouse(int window_x, int window_y, std::optional<int> button,
                                bool pressed) {
  const auto [column, row] = CellAt(window_x, window_y);
  if (!button) {
    core_.PutPointer(column, row);
    return;
  }
  core_.mouse().Place(column, row);
  switch (*button) {
    case SDL_BUTTON_LEFT:
      core_.PutButton(MouseButton::Left, pressed);
      break;
    case SDL_BUTTON_MIDDLE:
      core_.PutButton(MouseButton::Middle, pressed);
      break;
    case SDL_BUTTON_RIGHT:
      core_.PutButton(MouseButton::Right, pressed);
      break;
    default:
      break;
  }
}

void WindowConsole::WaitForInput(int wait_ms) {
  Pump(wait_ms);
  if (wait_ms != 0) Present();
}

// The pointer stays where the reader's hand left it; motion is measured from there.
void WindowConsole::SetMousePosition(int, int) {}

}  // namespace platform::window
