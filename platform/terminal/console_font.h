// The Linux console's font and Unicode map, behind one small interface so the order of saving,
// loading and putting back can be checked without a console.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::terminal {

// A console font as the kernel's font calls hand it over: `charcount` glyphs, each in a slot of
// 32 scan lines of (width + 7) / 8 bytes, whatever the font's height.
struct ConsoleFont {
  static constexpr unsigned kSlotLines = 32;
  unsigned width = 0;
  unsigned height = 0;
  unsigned charcount = 0;
  std::vector<std::uint8_t> data;
  bool operator==(const ConsoleFont&) const = default;
};

// Which glyph of the font shows a Unicode character.
struct UnicodePair {
  std::uint16_t unicode = 0;
  std::uint16_t glyph = 0;
  bool operator==(const UnicodePair&) const = default;
};
using UnicodeMap = std::vector<UnicodePair>;

class ConsoleFontDevice {
 public:
  virtual ~ConsoleFontDevice() = default;
  virtual bool GetFont(ConsoleFont& font) = 0;
  virtual bool SetFont(const ConsoleFont& font) = 0;
  virtual bool GetUnicodeMap(UnicodeMap& map) = 0;
  virtual bool SetUnicodeMap(const UnicodeMap& map) = 0;
  // While armed, a crash puts this font and map back before the process dies. Both must stay
  // alive and unchanged until disarmed.
  virtual void ArmCrashRestore(const ConsoleFont& font, const UnicodeMap& map) = 0;
  virtual void DisarmCrashRestore() = 0;
};

// The font calls on the virtual terminal open as tty_fd.
std::unique_ptr<ConsoleFontDevice> LinuxConsoleFont(int tty_fd);

}  // namespace platform::terminal
