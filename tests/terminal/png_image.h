// A PNG picture read back into its pixels (8-bit RGB or RGBA, not interlaced: what Chromium's
// screenshots are), so a test can look at the colours a real program drew.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace terminal_test {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
  auto operator<=>(const Rgb&) const = default;
};

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row from the top
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Nothing when the file is not such a PNG; *why says what was wrong.
std::optional<PngImage> ReadPng(const std::filesystem::path& path, std::string* why);

}  // namespace terminal_test
