// A real terminal for terminal tests: runs a binary in a pseudo-terminal and reads its screen
// back through libvterm (glyphs, colours as the 16 DOS colours, cursor, alternate screen, mouse
// mode), so a test sees what a reader would see.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace terminal_test {

// How long a wait for the screen or the exit lasts before the test gives up.
constexpr int kDeadlineMs = 8000;

struct PtyOptions {
  int columns = 80;
  int rows = 25;
  std::vector<std::pair<std::string, std::string>> environment;  // added to the child's
  std::string working_directory;                                 // empty: the test's own
  int read_bytes_per_second = 0;  // a slow line: the output is read no faster (0: at once)
  bool utf8 = true;               // else a terminal of 8-bit characters, 0x80-0x9F its C1 controls
};

class PtyTerminal {
 public:
  PtyTerminal(const std::string& binary, const std::vector<std::string>& arguments,
              const PtyOptions& options = {});
  ~PtyTerminal();  // kills the child if it still runs
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  void Send(std::string_view bytes);
  // Another program writes to the terminal (a wall, a message of a print command): the screen
  // shows it; the child's output does not hold it.
  void Scribble(std::string_view bytes);
  void Signal(int signal_number);
  pid_t Pid() const { return child_; }
  // Closes the terminal as a closed window does: the child's side hangs up.
  void HangUp();
  void Resize(int columns, int rows);
  // Line mode and echo on, as a shell sets them when its job stops.
  void SetLineMode();

  // Reads the child's output until the screen shows the UTF-8 text (on the 1-based row, or
  // anywhere when row is 0), then the rest of that frame. False when the deadline passes first.
  bool WaitForText(const std::string& text, int row = 0, int deadline_ms = kDeadlineMs);
  // Reads until the screen stops changing for quiet_ms (after a key whose effect is not text).
  void Settle(int quiet_ms = 200);
  // Reads what the child has written, waiting up to wait_ms for the first bytes; false once the
  // child's side is closed. For a caller that checks the screen itself with no settling.
  bool ReadOutput(int wait_ms) { return Pump(wait_ms); }
  // Reads until the child ends; false when the deadline passes first.
  bool WaitForExit(int deadline_ms = kDeadlineMs);
  // The exit code, or 128 + the signal that ended it; -1 while it runs.
  int ExitCode() const { return exit_code_; }

  // The screen, 1-based.
  std::string RowText(int row) const;  // UTF-8, trailing blanks kept
  char32_t Glyph(int column, int row) const;
  int Foreground(int column, int row) const;  // DOS colour 0-15; -1 for the default colour
  int Background(int column, int row) const;  // DOS colour 0-15; -1 for the default colour
  std::string Dump() const;                   // the whole screen, for failure messages
  // The cell's attributes as words: "bold underline reverse", each only when set.
  std::string Look(int column, int row) const;

  bool AltScreen() const { return alt_screen_; }
  bool CursorVisible() const { return cursor_visible_; }
  int MouseMode() const { return mouse_mode_; }  // 0: mouse reporting off
  const std::string& Output() const { return output_; }
  pid_t ChildId() const { return child_; }
  // The child switched the cursor keys to application mode (arrows are then ESC O A and so on).
  bool ApplicationCursorKeys() const;
  // What is wrong with the terminal as the child left it ("" when it was given back in good
  // order): main screen, cursor visible, mouse reporting off, line mode and echo on again.
  std::string RestoreProblems() const;

 private:
  bool Pump(int wait_ms);  // false once the child's side is closed
  std::size_t LineAllows();
  void Reap(bool wait);
  friend struct VTermHooks;

  pid_t child_ = -1;
  int master_fd_ = -1;
  int columns_ = 80;
  int rows_ = 25;
  int exit_code_ = -1;
  bool closed_ = false;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string output_;
  bool alt_screen_ = false;
  bool cursor_visible_ = true;
  int mouse_mode_ = 0;
  int read_bytes_per_second_ = 0;
  std::chrono::steady_clock::time_point pacing_start_{};
  std::size_t paced_bytes_ = 0;
};

}  // namespace terminal_test
