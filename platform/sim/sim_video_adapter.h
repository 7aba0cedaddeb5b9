// The sim machine's video adapter: one of the four kinds a book meets (no EGA, a monochrome or
// a colour EGA, a VGA), the character height of the mode in force, and the user fonts loaded,
// so a test can see which glyphs the screen shows at any moment.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/machine.h"

namespace platform::sim {

enum class AdapterKind : std::uint8_t { None, MonochromeEga, ColourEga, Vga };

// One load of the character generator, as the caller asked for it.
struct FontLoad {
  std::vector<std::uint8_t> patterns;  // count * bytesPerCharacter bytes
  std::uint8_t bytesPerCharacter = 0;
  std::uint16_t count = 0;
  std::uint16_t first = 0;
  std::uint8_t block = 0;
};

class SimVideoAdapter : public VideoAdapter {
 public:
  // --- Settings -----------------------------------------------------------------------------
  void SetKind(AdapterKind kind) { kind_ = kind; }  // a VGA unless told otherwise
  // The character height of the text mode in force (16 in the VGA's 80 x 25 mode).
  void SetCharacterHeight(std::uint16_t height) { character_height_ = height; }
  // A mode set, as RestoreStartMode or a child program that resets the video mode does: the
  // adapter's built-in font is in force again.
  void ResetVideoMode() { font_in_force_.reset(); }

  // --- Observations -------------------------------------------------------------------------
  // The user font in force; empty while the built-in font shows.
  const std::optional<FontLoad>& FontInForce() const { return font_in_force_; }
  // Every user font loaded, oldest first.
  const std::vector<FontLoad>& FontLoads() const { return loads_; }
  int heightQueries() const { return height_queries_; }

  // --- VideoAdapter -------------------------------------------------------------------------
  EgaInformation GetEgaInformation() override;
  std::uint8_t EnableRefresh() override;
  std::uint16_t CharacterHeight() override;
  void LoadUserFont(const std::byte* patterns, std::uint8_t bytes_per_character,
                    std::uint16_t count, std::uint16_t first, std::uint8_t block) override;

 private:
  AdapterKind kind_ = AdapterKind::Vga;
  std::uint16_t character_height_ = 16;
  std::optional<FontLoad> font_in_force_;
  std::vector<FontLoad> loads_;
  int height_queries_ = 0;
};

}  // namespace platform::sim
