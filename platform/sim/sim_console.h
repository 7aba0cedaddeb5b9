// The sim machine's console: the text memory, a script of input events and waits read into the
// input core one step at a time (buttons and the pointer through its mouse tracker), and a fake
// clock advanced only by scripted waits and Delay. Nothing depends on real time.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/core_console.h"
#include "platform/machine.h"
#include "platform/sim/sim_video_adapter.h"

namespace platform::sim {

// The program wanted input the test did not script. what() carries the screen at that moment.
class ScriptExhausted : public std::runtime_error {
 public:
  explicit ScriptExhausted(const std::string& what) : std::runtime_error(what) {}
};

class SimConsole : public CoreConsole {
 public:
  SimConsole() : CoreConsole([this] { return elapsed_ms_; }) {}

  // --- Script --------------------------------------------------------------------------------
  void Push(const InputEvent& event);
  void PushWait(int ms);  // time passes with nothing typed
  // Ctrl-Break pressed when the script reaches this point (the BIOS also queues a 0,0 key).
  void PushBreak();
  // The pointer seen over a cell, as a terminal or a window reports it.
  void PushPointer(int column, int row);
  void BreakNow() { core_.Break(); }
  bool ScriptEmpty() const { return script_.empty(); }

  // --- Settings and observations ------------------------------------------------------------
  void SetColourDisplay(bool colour) { colour_display_ = colour; }
  void SetMousePresent(bool present) { mouse_present_ = present; }
  int presentCount() const { return present_count_; }
  int startModeRestores() const { return start_mode_restores_; }
  // The display adapter behind the text memory; restoring the start mode resets its font.
  SimVideoAdapter& video() { return video_; }
  // Hand-overs of the terminal so far, and whether it is handed over now.
  int terminalReleases() const { return terminal_releases_; }
  bool terminalReleased() const { return terminal_released_; }
  // A screen nobody can see: the end message is kept instead of shown.
  void SetScreenHidden(bool hidden) { screen_hidden_ = hidden; }
  const std::string& keptEndMessage() const { return kept_end_message_; }
  std::uint64_t elapsedMs() const { return elapsed_ms_; }
  // A console dump for failure messages: the screen and the cursor.
  std::string Describe() const;

  // --- Console ------------------------------------------------------------------------------
  TextMemory& Text() override { return text_; }
  const TextMemory& TextView() const { return text_; }
  void Present() override { ++present_count_; }
  bool ColourDisplay() const override { return colour_display_; }
  void RestoreStartMode() override;
  void ReleaseTerminal() override;
  void ReclaimTerminal() override;
  bool KeepEndMessage(const std::string& text) override;
  bool MousePresent() const override { return mouse_present_; }
  bool InputWaiting() override;
  std::optional<InputEvent> ReadInput(int timeout_ms) override;
  // The buttons and pointer as the events read so far left them.
  MouseState ReadMouse() override;
  void SetMousePosition(int column, int row) override;
  void FlushInput() override;
  void Delay(int ms) override;

 private:
  struct Step {
    bool is_wait = false;
    bool is_break = false;
    bool is_pointer = false;  // the pointer over the cell (column, row)
    int wait_ms = 0;
    int column = 1;
    int row = 1;
    InputEvent event{};
  };
  // Moves the clock and uses up scripted waits at the front of the queue.
  void PassTime(int ms);
  // The script is read in order, one step whenever the core has nothing queued; a wait passes as
  // much of the clock as the core waits.
  void WaitForInput(int wait_ms) override;
  void Deliver(const Step& step);
  // A program that keeps polling an empty script would never end: fail the test instead.
  void CountIdle();
  [[noreturn]] void Exhausted(const std::string& why) const;

  TextMemory text_;
  SimVideoAdapter video_;
  CursorState start_cursor_{};
  std::deque<Step> script_;
  std::uint64_t elapsed_ms_ = 0;
  bool colour_display_ = true;
  bool mouse_present_ = true;
  int present_count_ = 0;
  int start_mode_restores_ = 0;
  int terminal_releases_ = 0;
  bool terminal_released_ = false;
  bool screen_hidden_ = false;
  std::string kept_end_message_;
  int idle_calls_ = 0;
};

}  // namespace platform::sim
