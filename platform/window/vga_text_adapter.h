// The video adapter of a console that draws the text mode itself (the window, the browser page)
// answers as a VGA: it has the EGA services and refresh control, its text mode has 16-line
// characters, and a user font loaded into block 0 (the one the text mode shows) is what the
// screen is drawn with until the start mode is restored.
#pragma once

#include <cstdint>

#include "platform/code_page_glyphs.h"
#include "platform/machine.h"

namespace platform::window {

// Screen::LoadGlyphs(patterns, height, count, first) replaces the glyphs it draws with.
template <class Screen>
class VgaTextAdapter final : public VideoAdapter {
 public:
  explicit VgaTextAdapter(Screen& screen) : screen_(screen) {}
  EgaInformation GetEgaInformation() override { return {.monochrome = 0, .memoryCode = 3}; }
  std::uint8_t EnableRefresh() override { return 0x12; }
  std::uint16_t CharacterHeight() override { return kGlyphHeight; }
  void LoadUserFont(const std::byte* patterns, std::uint8_t bytes_per_character,
                    std::uint16_t count, std::uint16_t first, std::uint8_t block) override {
    if (block != 0 || bytes_per_character == 0) return;  // a block the screen does not show
    screen_.LoadGlyphs(reinterpret_cast<const std::uint8_t*>(patterns), bytes_per_character, count,
                       first);
  }

 private:
  Screen& screen_;
};

}  // namespace platform::window
