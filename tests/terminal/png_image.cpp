// PNG decoding for tests: the chunks, zlib's inflate of the joined IDAT data, and the five
// row filters.
#include "terminal/png_image.h"

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace terminal_test {

namespace {

// Goes through unsigned char because plain char may be signed: 0x89 would widen to 0xFFFFFF89 and
// spoil the higher bytes.
std::uint32_t Be32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// Picks whichever neighbour lies nearest a + b - c, ties going to a, then b. For a=10, b=20, c=15
// the estimate is 15, so c wins.
int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

std::optional<PngImage> ReadPng(const std::filesystem::path& path, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), {});
  // Writes through why, so the caller must pass a valid pointer; on success *why stays untouched.
  auto fail = [&](const std::string& text) -> std::optional<PngImage> {
    *why = path.string() + ": " + text;
    return std::nullopt;
  };
  if (file.size() < 33 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return fail("not a PNG");
  PngImage image;
  int channels = 0;
  std::string compressed;
  // Twelve bytes surround each chunk's data: length, type and CRC, four each. A chunk with 100
  // data bytes moves at by 112.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = Be32(file, at);
    const std::string type = file.substr(at + 4, 4);
    if (at + 12 + length > file.size()) return fail("a chunk runs past the end");
    const std::string data = file.substr(at + 8, length);
    if (type == "IHDR") {
      image.width = static_cast<int>(Be32(data, 0));
      image.height = static_cast<int>(Be32(data, 4));
      if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[12] != 0) {
        return fail("not an 8-bit RGB or RGBA picture without interlacing");
      }
      channels = data[9] == 2 ? 3 : 4;
    } else if (type == "IDAT") {
      // One zlib stream may be split anywhere between IDAT chunks, so the pieces are joined before
      // inflating.
      compressed += data;
    }
    at += 12 + length;
  }
  // Still zero means no IHDR set the size and format the buffers below depend on.
  if (channels == 0) return fail("no IHDR chunk");
  const std::size_t stride = static_cast<std::size_t>(image.width) * channels;
  // Each row has one filter byte before its pixels: 1000 RGB pixels take 3001 bytes.
  std::vector<unsigned char> raw((stride + 1) * static_cast<std::size_t>(image.height));
  uLongf raw_size = raw.size();
  // raw_size goes in as the capacity and comes back as the bytes written, so a stream that ends
  // short is refused too.
  if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(compressed.data()),
                 compressed.size()) != Z_OK ||
      raw_size != raw.size()) {
    return fail("the picture data does not inflate to its size");
  }
  std::vector<unsigned char> previous(stride, 0), row(stride);
  for (int y = 0; y < image.height; ++y) {
    const unsigned char* line = &raw[static_cast<std::size_t>(y) * (stride + 1)];
    for (std::size_t i = 0; i < stride; ++i) {
      // The same channel one pixel to the left, already decoded; left of the picture counts as
      // zero.
      const int a = i >= static_cast<std::size_t>(channels) ? row[i - channels] : 0;
      const int b = previous[i];
      const int c = i >= static_cast<std::size_t>(channels) ? previous[i - channels] : 0;
      int predicted = 0;
      switch (line[0]) {
        case 0:
          break;
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4:
          predicted = Paeth(a, b, c);
          break;
        default:
          return fail("unknown row filter " + std::to_string(line[0]));
      }
      // The sum wraps modulo 256, as PNG filters require: 200 + 100 gives 44.
      row[i] = static_cast<unsigned char>(line[1 + i] + predicted);
    }
    for (int x = 0; x < image.width; ++x) {
      const unsigned char* p = &row[static_cast<std::size_t>(x) * channels];
      // Alpha, if present, is dropped without blending.
      image.pixels.push_back({p[0], p[1], p[2]});
    }
    // The next row's filters predict from decoded bytes, not from the filtered ones in raw.
    previous = row;
  }
  return image;
}

}  // namespace terminal_test
