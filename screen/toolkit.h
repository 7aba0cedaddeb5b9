// The text-window toolkit: every screen write, box, screen save slot and key read of the reader
// goes through here. Columns 1-80, rows 1-25; writes cut text to 80 characters, are clipped to
// the screen (nothing is ever written outside it) and do not move the cursor. Its state (open
// boxes, save slots, start-up flags) is one record per program.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/run_time.h"
#include "platform/text_memory.h"

namespace screen {

using KeyCode = std::uint8_t;

// KeyCodes the reader acts on.
namespace key {
constexpr KeyCode kEnter = 13, kEsc = 27, kSpace = 32;
constexpr KeyCode kMouseUp = 128, kMouseDown = 129, kMouseLeft = 130, kMouseRight = 131;
constexpr KeyCode kRightButton = 132, kLeftButton = 133;
constexpr KeyCode kAltP = 153, kAltD = 160, kAltF = 161, kF1 = 187;
constexpr KeyCode kHome = 199, kUp = 200, kPgUp = 201, kEnd = 207, kDown = 208, kPgDn = 209;
}  // namespace key

struct TextAttr {
  std::uint8_t fg = 7;  // 0-15
  std::uint8_t bg = 0;  // 0-7
  std::uint8_t Byte() const { return static_cast<std::uint8_t>(fg + 16 * bg); }
};

// The (0, scan) rule: the KeyCode of an extended key, or nothing when the key is skipped.
std::optional<KeyCode> ExtendedKeyCode(std::uint8_t scan);

class Toolkit {
 public:
  static constexpr int kMaxOpenBoxes = 10;
  static constexpr int kSaveSlots = 12;

  Toolkit(platform::Machine& machine, platform::RunTime& run_time);
  ~Toolkit();
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  platform::TextMemory& text() { return machine_.console().Text(); }
  platform::RunTime& run_time() { return run_time_; }
  platform::Machine& machine() { return machine_; }

  // Writes (text is code page 437).
  void WriteAt(int column, int row, TextAttr attr, const std::string& text);
  void WriteAttrAt(int column, int row, std::uint8_t attribute, const std::string& text);
  void WriteCentred(int first_column, int last_column, int row, TextAttr attr,
                    const std::string& text);
  void FillArea(int left, int top, int right, int bottom, TextAttr attr, std::uint8_t character);
  void ClearArea(int left, int top, int right, int bottom, TextAttr attr);
  // Styles: 0 blank, 1 single line, 2 double, 3 double sides with single top and bottom, 4
  // single sides with double top and bottom; any other value is the character used all round.
  void DrawBorder(int left, int top, int right, int bottom, TextAttr attr, int style);
  // A vertical line: double for styles 2, 3, 7, 9; single for 1, 4, 6, 8; blank for 0; any other
  // value is the character used.
  void DrawSide(int column, int top, int bottom, TextAttr attr, int style);
  void DrawBox(int left, int top, int right, int bottom, TextAttr attr, int style);

  // Boxes that save what they cover (at most 10 open) and whole-screen slots 1-12. Leaving these
  // limits (an eleventh box, CloseBox with none open, a slot outside 1-12, restoring an empty
  // slot) is a programming error: std::logic_error, the screen untouched.
  void OpenBox(int left, int top, int right, int bottom, TextAttr attr, int style);
  void CloseBox();
  int OpenBoxCount() const;
  void SaveScreen(int slot);
  void RestoreScreen(int slot);
  void DisposeScreen(int slot);

  // Cursor and mode.
  void CursorOff();
  void CursorOn();  // scan lines 6-7 on a colour display, else 12-13
  void CursorTo(int column, int row);
  void RestoreStartMode();

  // Keys: waits and returns one KeyCode (mouse motion and buttons as 128-133). Ctrl-Break is
  // acted on before each wait.
  //
  // A Terminate event (the terminal closed, or the program told to end) reads as Esc and sets
  // TerminateRequested for good: every later ReadKeyCode returns Esc at once without waiting, so
  // every loop of the reader unwinds as if the reader pressed Esc again and again, and the viewer
  // keeps the place on the way out.
  KeyCode ReadKeyCode();
  bool TerminateRequested() const { return terminate_requested_; }
  // One input event, waiting up to timeout_ms (negative: without limit), after the Ctrl-Break
  // check; a Terminate event is noted as above. For the pauses, which must see every event.
  std::optional<platform::InputEvent> ReadEvent(int timeout_ms);
  bool MousePresent() const { return mouse_present_; }
  bool ColourDisplay() const { return colour_display_; }

  // Files.
  bool FileExists(const std::string& name);
  std::string NamePart(const std::string& path);
  bool PrinterReady();

 private:
  struct SavedArea;
  void Put(int column, int row, std::uint8_t attribute, std::uint8_t character);
  platform::Machine& machine_;
  platform::RunTime& run_time_;
  bool mouse_present_ = false;
  bool colour_display_ = true;
  bool terminate_requested_ = false;
  std::vector<std::unique_ptr<SavedArea>> open_boxes_;
  // A saved screen is taken from the heap when it is saved: twelve empty slots held in place
  // would cost 48 KB of memory that a reader who opens no box never uses.
  std::array<std::unique_ptr<platform::TextMemory>, kSaveSlots> slots_{};
};

// String helpers of the toolkit (code page 437 text).
std::string PadLeft(const std::string& text, int width, char fill = ' ');    // text left-aligned
std::string PadCentre(const std::string& text, int width, char fill = ' ');  // smaller half first
std::string PadRight(const std::string& text, int width, char fill = ' ');   // text right-aligned
std::string UpperCase(const std::string& text);                              // a to z only
int LastPosition(char character, const std::string& text);                   // 1-based; 0 = none
std::string NumberText(long value);
int FirstCapital(const std::string& text);  // 1-based position of the first capital; 0 = none
// The text cut to at most width characters by taking out its middle, marked by "..." (code
// page 437 has no ellipsis): both ends stay, so long names that differ at either end still
// look different. A UTF-8 sequence (a name from the host) is never split.
std::string ShortenInMiddle(const std::string& text, std::size_t width);

}  // namespace screen
