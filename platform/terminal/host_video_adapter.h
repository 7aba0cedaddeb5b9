// The host's video adapter. On the Linux console, whose font calls the kernel accepts, it is a
// VGA: a user font is really loaded into the console, with a Unicode map that sends every
// character of the console's code page to its own glyph, and the console's own font and map are put back whenever
// the terminal is given back (to a child program, at every end, on a crash). In a terminal
// emulator it answers as an adapter without EGA, so no book font is read.
#pragma once

#include <memory>

#include "platform/terminal/console_font.h"
#include "platform/terminal/host_console.h"
#include "platform/machine.h"

namespace platform::terminal {

class HostVideoAdapter final : public VideoAdapter, public TerminalHandOver {
 public:
  // Saves the console's font and Unicode map first, before anything could change them.
  explicit HostVideoAdapter(std::unique_ptr<ConsoleFontDevice> device);
  HostVideoAdapter(const HostVideoAdapter&) = delete;
  HostVideoAdapter& operator=(const HostVideoAdapter&) = delete;
  ~HostVideoAdapter() override;  // the console's own font back

  EgaInformation GetEgaInformation() override;
  std::uint8_t EnableRefresh() override;
  // The reader runs in the VGA's 80 x 25 mode, whose characters are 16 lines high.
  std::uint16_t CharacterHeight() override { return 16; }
  void LoadUserFont(const std::byte* patterns, std::uint8_t bytes_per_character,
                    std::uint16_t count, std::uint16_t first, std::uint8_t block) override;

  // The console's own font while the terminal is away; the book's again when it is back.
  void GivenBack() override;
  void TakenOver() override;
  void CodePageChanged(const CodePage& code_page) override;

 private:
  bool Vga();
  void ShowUserFont();
  void ShowConsoleFont();

  std::unique_ptr<ConsoleFontDevice> device_;
  bool saved_ = false;   // the console gave its font and map
  bool probed_ = false;  // the console was asked to take a font
  bool vga_ = false;     // and took it
  ConsoleFont console_font_;
  UnicodeMap console_map_;
  ConsoleFont user_font_;       // the glyphs loaded last, 256 of 8 pixels wide
  bool has_user_font_ = false;  // a user font has been loaded
  bool away_ = false;           // the terminal is given back
  bool shown_ = false;          // the user font is on the console now
  const CodePage* code_page_ = &CodePage437();
};

}  // namespace platform::terminal
