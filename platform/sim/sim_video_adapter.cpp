// The four adapter kinds answer the video services as their BIOS does: only an EGA or a VGA
// knows "get EGA information", only a VGA knows refresh control.
#include "platform/sim/sim_video_adapter.h"

namespace platform::sim {

EgaInformation SimVideoAdapter::GetEgaInformation() {
  switch (kind_) {
    case AdapterKind::None:
      return EgaInformation{};  // the registers come back as they went in: BL still 10h
    case AdapterKind::MonochromeEga:
      return EgaInformation{.monochrome = 1, .memoryCode = 3};
    case AdapterKind::ColourEga:
    case AdapterKind::Vga:
      return EgaInformation{.monochrome = 0, .memoryCode = 3};
  }
  return EgaInformation{};
}

std::uint8_t SimVideoAdapter::EnableRefresh() { return kind_ == AdapterKind::Vga ? 0x12 : 0x00; }

std::uint16_t SimVideoAdapter::CharacterHeight() {
  ++height_queries_;
  return character_height_;
}

void SimVideoAdapter::LoadUserFont(const std::byte* patterns, std::uint8_t bytes_per_character,
                                   std::uint16_t count, std::uint16_t first, std::uint8_t block) {
  if (kind_ == AdapterKind::None) return;  // no character generator to load
  FontLoad load;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(patterns);
  load.patterns.assign(bytes, bytes + static_cast<std::size_t>(count) * bytes_per_character);
  load.bytesPerCharacter = bytes_per_character;
  load.count = count;
  load.first = first;
  load.block = block;
  loads_.push_back(load);
  font_in_force_ = std::move(load);
}

}  // namespace platform::sim
