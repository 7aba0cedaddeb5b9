// The window's video adapter answers as a VGA: it has the EGA services and refresh control, its
// text mode has 16-line characters, and a user font loaded into block 0 (the one the text mode
// shows) is what the window draws with until the start mode is restored.
#pragma once

#include <cstdint>

#include "platform/machine.h"
#include "platform/window/window_console.h"

namespace platform::window {

class WindowVideoAdapter final : public VideoAdapter {
 public:
  explicit WindowVideoAdapter(WindowConsole& console) : console_(console) {}
  EgaInformation GetEgaInformation() override { return {.monochrome = 0, .memoryCode = 3}; }
  std::uint8_t EnableRefresh() override { return 0x12; }
  std::uint16_t CharacterHeight() override { return kGlyphHeight; }
  void LoadUserFont(const std::byte* patterns, std::uint8_t bytes_per_character,
                    std::uint16_t count, std::uint16_t first, std::uint8_t block) override {
    if (block != 0 || bytes_per_character == 0) return;  // a block the screen does not show
    console_.LoadGlyphs(reinterpret_cast<const std::uint8_t*>(patterns), bytes_per_character, count,
                        first);
  }

 private:
  WindowConsole& console_;
};

}  // namespace platform::window
