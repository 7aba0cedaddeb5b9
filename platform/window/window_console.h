// The console in a window of its own (SDL2): the 80 x 25 text memory drawn as a VGA text-mode
// screen with a real code page 437 font, keys as DOS keyboard pairs (typed characters through
// the system's keyboard layout), the mouse over the text cells, the tick clock, and closing the
// window as the request to end. Alt-Enter switches full screen; with a picture file set, F12
// (and an end asked from outside) writes the window's image to it. While a book's command runs
// the window shows it in a box and goes on answering.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/code_page_glyphs.h"
#include "platform/core_console.h"
#include "platform/machine.h"
#include "platform/text_memory.h"
#include "platform/window/screen_fit.h"
#include "platform/window/sdl_keys.h"
#include "platform/window/text_mode_image.h"

namespace platform::window {

struct WindowOptions {
  std::string title = "ebook";
  std::string program_name = "ebook";  // as it was started, naming its messages
  int cell_width = 9;  // 9 as a VGA's text mode, or 8
  // Where F12 writes the picture of the window (EBOOK_SCREENSHOT); none: F12 is a key.
  std::optional<std::string> screenshot_path;
  // The window's size in pixels; none: the largest whole scale that fits the screen.
  std::optional<WindowSize> size;
  // SDL_VIDEODRIVER names the driver: its offscreen and dummy drivers serve only when named.
  bool video_driver_named = false;
  // WAYLAND_DISPLAY names a Wayland display: SDL tries one only then.
  bool wayland_display_named = false;
};

class WindowConsole final : public CoreConsole {
 public:
  // Opens the window; throws std::runtime_error saying why when no window can be opened.
  explicit WindowConsole(const WindowOptions& options);
  ~WindowConsole() override;

  TextMemory& Text() override { return text_; }
  void Present() override;
  bool ColourDisplay() const override { return true; }
  void RestoreStartMode() override;
  bool ShowRunningCommand(const std::optional<std::string>& command) override;

  bool MousePresent() const override { return true; }
  void SetMousePosition(int column, int row) override;
  bool KeepEndMessage(const std::string& text) override;

  // The glyphs the screen is drawn with: the built-in font of the code page until a font is
  // loaded, and again after RestoreStartMode.
  const FontPatterns& font() const { return font_; }
  // Replaces `count` glyphs from character `first` with patterns of `height` lines each (lines
  // past 16 are left out, missing ones are blank).
  void LoadGlyphs(const std::uint8_t* patterns, int height, int count, int first);
  // The image the window shows now, read back from the window, borders included.
  Image WindowImage();
  // The screen as the text mode shows it, pixel for pixel (720 x 400 with 9-pixel cells, 640 x
  // 400 with 8): what F12 and the end request write.
  Image TextModePicture() const;
  bool FullScreen() const;
  SDL_Window* window() { return window_; }

 protected:
  void CodePageChanged() override;

 private:
  void Pump(int wait_ms);
  // What came read in, and the window drawn again after a wait.
  void WaitForInput(int wait_ms) override;
  void Handle(const SDL_Event& event);
  void HandleKey(const SDL_KeyboardEvent& key);
  void HandleText(const char* utf8);
  void HandleMouse(int window_x, int window_y, std::optional<int> button, bool pressed);
  void SavePicture();
  // What the window shows: the text memory, with the running command's box over it.
  TextMemory Shown() const;
  std::pair<int, int> CellAt(int window_x, int window_y);

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  TextMemory text_;
  FontPatterns font_{};
  bool font_loaded_ = false;  // a book's own font: it wins over any code page's
  std::optional<TextMemory> shown_;  // what the window shows; none: draw it all again
  std::optional<std::string> running_command_;  // a book's command runs meanwhile
  FontPatterns shown_font_{};
  bool swallow_text_ = false;  // text input of the last key press is not typed text
  std::string end_message_;  // the report of the end, for standard error
  bool end_picture_taken_ = false;
};

}  // namespace platform::window
