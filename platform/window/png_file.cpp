// The PNG container: signature, IHDR, one IDAT of the zlib-compressed scan lines (each led by
// filter type 1, the difference to the pixel on the left, which packs a text screen's long
// runs tightly), IEND; every chunk closed by its CRC-32. zlib is loaded with the first picture,
// so a reader who never takes one maps none of it.
#include "platform/window/png_file.h"

#include <dlfcn.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace platform::window {
namespace {

constexpr const char* kZlibName = "libz.so.1";

struct Zlib {
  decltype(&::compressBound) compressBound = nullptr;
  decltype(&::compress2) compress2 = nullptr;
  decltype(&::crc32) crc32 = nullptr;
};

// Loaded once and kept; nullptr when the library or one of its entry points is missing.
const Zlib* LoadedZlib() {
  static const std::unique_ptr<const Zlib> zlib = []() -> std::unique_ptr<const Zlib> {
    void* handle = dlopen(kZlibName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    auto found = std::make_unique<Zlib>();
    found->compressBound =
        reinterpret_cast<decltype(found->compressBound)>(dlsym(handle, "compressBound"));
    found->compress2 = reinterpret_cast<decltype(found->compress2)>(dlsym(handle, "compress2"));
    found->crc32 = reinterpret_cast<decltype(found->crc32)>(dlsym(handle, "crc32"));
    if (!found->compressBound || !found->compress2 || !found->crc32) return nullptr;
    return found;
  }();
  return zlib.get();
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Chunk(const Zlib& zlib, std::vector<std::uint8_t>& out, const char type[4],
           const std::vector<std::uint8_t>& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = zlib.crc32(0L, out.data() + type_at, static_cast<uInt>(out.size() - type_at));
  Put32(out, static_cast<std::uint32_t>(crc));
}

std::vector<std::uint8_t> Encode(const Zlib& zlib, const Image& image) {
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(image.height) * (1 + 3 * image.width));
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(1);  // filter: Sub
    std::uint32_t left = 0;
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t pixel = image.At(x, y);
      for (int shift = 16; shift >= 0; shift -= 8) {
        raw.push_back(static_cast<std::uint8_t>((pixel >> shift) - (left >> shift)));
      }
      left = pixel;
    }
  }
  uLongf packed_size = zlib.compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packed_size);
  if (zlib.compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) !=
      Z_OK) {
    return {};
  }
  packed.resize(packed_size);

  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(image.width));
  Put32(header, static_cast<std::uint32_t>(image.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filters, no interlace

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Chunk(zlib, png, "IHDR", header);
  Chunk(zlib, png, "IDAT", packed);
  Chunk(zlib, png, "IEND", {});
  return png;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Image& image) {
  const Zlib* zlib = LoadedZlib();
  return zlib != nullptr ? Encode(*zlib, image) : std::vector<std::uint8_t>{};
}

std::string WritePngFile(const std::string& path, const Image& image) {
  if (LoadedZlib() == nullptr) return std::string("zlib (") + kZlibName + ") cannot be loaded";
  const std::vector<std::uint8_t> png = EncodePng(image);
  if (png.empty()) return "there is not enough memory to pack it";
  const std::string part = path + ".part";
  std::FILE* out = std::fopen(part.c_str(), "wb");
  if (out == nullptr) return std::strerror(errno);
  const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
  if (std::fclose(out) != 0 || !written) {
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    return "the disk refused the data";
  }
  std::error_code error;
  std::filesystem::rename(part, path, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    return error.message();
  }
  return {};
}

}  // namespace platform::window
