// The console on a terminal: the 80 x 25 text memory drawn centred in the fewest bytes
// the terminal's own control strings allow (code page 437 as Unicode glyphs, DOS colours on the
// terminal's), the terminal's modes kept with termios and its entry in the terminal database,
// keys and the mouse decoded from the terminal's bytes, and the tick clock on the monotonic clock.
#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core_console.h"
#include "platform/machine.h"
#include "platform/terminal/frame_encoder.h"
#include "platform/terminal/frame_pacing.h"
#include "platform/terminal/host_machine.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_codes.h"
#include "platform/text_memory.h"

namespace platform::terminal {

// Told when the terminal is given back (to a child program, at the end) and taken over again.
class TerminalHandOver {
 public:
  virtual ~TerminalHandOver() = default;
  virtual void GivenBack() = 0;
  virtual void TakenOver() = 0;
  // The console shows another code page.
  virtual void CodePageChanged(const CodePage&) {}
};

class HostConsole final : public CoreConsole {
 public:
  // Takes over the terminal; throws std::runtime_error when there is none to take.
  HostConsole(const HostOptions& options, const Settings& settings);
  ~HostConsole() override;

  TextMemory& Text() override { return text_; }
  void Present() override;
  bool ColourDisplay() const override { return colour_; }
  void RestoreStartMode() override;
  void ReleaseTerminal() override;
  void ReclaimTerminal() override;
  bool KeepEndMessage(const std::string& text) override;

  bool MousePresent() const override { return mouse_; }
  std::optional<InputEvent> ReadInput(int timeout_ms) override;
  MouseState ReadMouse() override;
  void SetMousePosition(int column, int row) override;
  void FlushInput() override;
  void Delay(int ms) override;

  void SetHandOverListener(TerminalHandOver* listener) { hand_over_ = listener; }

 protected:
  void CodePageChanged() override;

 private:
  void Activate();
  void SetUpColours();
  void ReadSize();
  bool HandleResize();  // true when the window size changed
  void DropInputWhileTooSmall();
  void DrawSizeNotice();
  // Normal colours and attributes again, as at the start of the notice and the give-back.
  void HandBackFrames();
  void ShowCursor(bool visible);
  void WriteFrame(const std::string& bytes);
  bool TooSmall() const;
  // Reads what the terminal sent, waiting up to wait_ms (negative: no limit), into the core.
  void Pump(int wait_ms);
  // The wait cut short where unfinished input settles, and the screen drawn again after a
  // resize while the reader waits.
  void WaitForInput(int wait_ms) override;
  void TakeDecoded();
  void AskTerminal();
  void AwaitTerminal();
  void AwaitLastAnswer();
  // Ctrl-Z or SIGTSTP: the terminal goes back to the shell until the reader is continued.
  void TakeJobControl();
  void Suspend();

  TextMemory text_;
  TextMemory shown_;         // what the last frame showed
  bool presented_ = false;   // shown_ is on the terminal
  bool full_redraw_ = true;  // the terminal's contents are unknown
  bool repaint_ = false;     // Ctrl-L: the next frame clears and draws everything
  std::uint32_t untypeable_heard_ = 0;  // characters with no code page form, the bell rung
  std::optional<FrameEncoder> encoder_;
  bool active_ = false;   // the reader holds the terminal
  bool started_ = false;  // the terminal was taken once: its entry read, its settings saved
  termios start_settings_{};
  termios reader_settings_{};  // the start settings without echo, line editing, signal keys
  ConsoleCodes console_codes_;
  bool utf8_locale_ = true;  // else the terminal is sent ASCII and its line-drawing set
  TerminalCharset charset_;
  int columns_ = kColumns;  // the terminal's size
  int rows_ = kRows;
  bool notice_shown_ = false;
  bool colour_ = true;
  bool no_colour_ = false;  // NO_COLOR
  bool mouse_ = false;
  int cursor_visibility_ = -1;  // as last sent
  bool input_closed_ = false;   // the terminal hung up
  FramePacing pacing_;  // the next frame waits until the terminal has shown the last
  bool suspend_pending_ = false;              // Ctrl-Z was typed
  std::string end_message_;                   // printed once the terminal is given back
  std::optional<std::string> terminal_type_;  // TERM, named when the terminal cannot be used
  KeyDecoder decoder_;  // its mouse reports go to the core's mouse tracker
  TerminalHandOver* hand_over_ = nullptr;
};

}  // namespace platform::terminal
