// Reading a PNG back for the window tests.
#include "window_png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace window_test {
namespace {

// Walks the chunks that follow the signature, joins the IDAT data into one zlib stream, inflates
// it to exactly the size the header implies and undoes the row filters into 0xRRGGBB pixels.
// Damage is reported through gtest in two ways. A bad signature or a failed inflation adds a
// failure and gives an empty image, while a wrong CRC, bit depth or colour type fails an
// expectation and decoding goes on.
std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
         static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// Picks whichever of left, above and upper left lies nearest to a + b - c; ties go to a, then b,
// and decoding depends on that order. With 10, 20 and 12 the estimate is 18 and the distances are
// 8, 2 and 6, so b is taken.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

platform::window::Image ReadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty and so fails the signature check below.
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (file.size() < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), file.begin())) {
    ADD_FAILURE() << path << " is not a PNG file";
    return {};
  }
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> packed;
  bool ended = false;
  for (std::size_t at = 8; at + 12 <= file.size() && !ended;) {
    const std::uint32_t length = Be32(file, at);
    if (at + 12 + length > file.size()) break;
    const std::string type(file.begin() + at + 4, file.begin() + at + 8);
    // The CRC covers the four type bytes and the data, but not the length.
    const uLong crc = crc32(0L, file.data() + at + 4, length + 4);
    EXPECT_EQ(crc, Be32(file, at + 8 + length)) << "CRC of the " << type << " chunk";
    const auto data = file.begin() + static_cast<std::ptrdiff_t>(at + 8);
    if (type == "IHDR") {
      const std::vector<std::uint8_t> header(data, data + 13);
      width = static_cast<int>(Be32(header, 0));
      height = static_cast<int>(Be32(header, 4));
      EXPECT_EQ(header[8], 8) << "bit depth";
      EXPECT_EQ(header[9], 2) << "colour type RGB";
      EXPECT_EQ(header[12], 0) << "no interlace";
    } else if (type == "IDAT") {
      // The zlib stream may be split between IDAT chunks at any byte, so no piece can be inflated
      // alone.
      packed.insert(packed.end(), data, data + length);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  EXPECT_TRUE(ended) << path << " has no IEND chunk";
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  // Each row has one filter byte before its pixels: 720 pixels take 2161 bytes.
  std::vector<std::uint8_t> raw((stride + 1) * height);
  uLongf raw_size = raw.size();
  if (width <= 0 || height <= 0 ||
      uncompress(raw.data(), &raw_size, packed.data(), packed.size()) != Z_OK ||
      raw_size != raw.size()) {
    ADD_FAILURE() << path << ": the image data does not inflate to " << width << " x " << height;
    return {};
  }
  platform::window::Image image(width, height);
  std::vector<std::uint8_t> previous(stride, 0);
  std::vector<std::uint8_t> line(stride);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t filter = raw[y * (stride + 1)];
    const std::uint8_t* in_line = &raw[y * (stride + 1) + 1];
    for (std::size_t i = 0; i < stride; ++i) {
      // Filters predict from decoded bytes, three back being the same colour of the pixel to the
      // left. Outside the picture they count as zero.
      const int a = i >= 3 ? line[i - 3] : 0;
      const int b = previous[i];
      const int c = i >= 3 ? previous[i - 3] : 0;
      const int predictor = filter == 1   ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                            : filter == 4 ? Paeth(a, b, c)
                                          : 0;
      // The sum wraps at 256: 200 + 100 is stored as 44.
      line[i] = static_cast<std::uint8_t>(in_line[i] + predictor);
    }
    for (int x = 0; x < width; ++x) {
      image.At(x, y) =
          static_cast<std::uint32_t>(line[x * 3]) << 16 | line[x * 3 + 1] << 8 | line[x * 3 + 2];
    }
    previous = line;
  }
  return image;
}

}  // namespace window_test
