// The video adapter of the host: a terminal has no character generator, so it answers as an
// adapter without EGA and no book font is ever read.
#pragma once

#include "platform/machine.h"

namespace platform::host {

class NoEgaAdapter final : public VideoAdapter {
 public:
  EgaInformation GetEgaInformation() override { return EgaInformation{}; }
  std::uint8_t EnableRefresh() override { return 0; }
  std::uint16_t CharacterHeight() override { return 16; }
  void LoadUserFont(const std::byte*, std::uint8_t, std::uint16_t, std::uint16_t,
                    std::uint8_t) override {}
};

}  // namespace platform::host
