// Pictures of the window as PNG files (8-bit RGB, compressed with zlib, loaded when first used).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/text_mode_image.h"

namespace platform::window {

// Empty when zlib cannot be loaded or there is not enough memory to compress it.
std::vector<std::uint8_t> EncodePng(const Image& image);

// Writes beside the file and renames it over, so the file is never seen half written. Returns
// an empty text, or why the picture could not be written.
std::string WritePngFile(const std::string& path, const Image& image);

}  // namespace platform::window
