// The console in a browser page: the 80 x 25 text memory drawn into the page's canvas as a VGA
// text-mode screen (the window's image code, the built-in font or the book's own), keys through
// the shared key table, the mouse and touch over the cells, and the tick clock. Waits give the
// browser its turn (the reader is compiled with Asyncify), so the page stays alive while the
// reader waits for a key.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/code_page_glyphs.h"
#include "platform/core_console.h"
#include "platform/machine.h"
#include "platform/text_memory.h"

namespace platform::web {

class WebConsole final : public CoreConsole {
 public:
  // before_wait runs each time the reader is about to wait for the reader's hand (the machine
  // hands the files written meanwhile to the page there).
  explicit WebConsole(std::function<void()> before_wait);
  ~WebConsole() override;

  TextMemory& Text() override { return text_; }
  void Present() override;
  bool ColourDisplay() const override { return true; }
  void RestoreStartMode() override;

  bool MousePresent() const override { return true; }
  void SetMousePosition(int, int) override {}  // the pointer stays where the hand left it

  // Replaces `count` glyphs from character `first` with patterns of `height` lines each; the
  // built-in font of the code page comes back with RestoreStartMode.
  void LoadGlyphs(const std::uint8_t* patterns, int height, int count, int first);

  void TakingTypedLine(bool taking) override { taking_typed_line_ = taking; }

 protected:
  void CodePageChanged() override;

 private:
  // The input core's pump: takes the page's events into the core; a wait first draws the
  // frame and gives the browser its turn.
  void WaitForInput(int wait_ms) override;
  // The text memory into the canvas, when it changed since it was last drawn.
  void Draw();
  void HandleKey(const char* key, const char* code, unsigned modifiers);
  void HandlePointer(int x, int y, int width, int height, int button, bool pressed);

  std::function<void()> before_wait_;
  TextMemory text_;
  FontPatterns font_{};
  bool font_loaded_ = false;  // a book's own font: it wins over any code page's
  std::optional<TextMemory> shown_;  // what the canvas shows; none: draw it all again
  FontPatterns shown_font_{};
  bool taking_typed_line_ = false;
  bool shown_taking_typed_line_ = false;
};

}  // namespace platform::web
