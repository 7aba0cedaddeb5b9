// A tiny MS-DOS executable that stands in for the viewer in front of book data in tests: its MZ
// header gives the load image size, which is where the book data begins.
#pragma once

#include <cstdint>
#include <vector>

namespace maker {

constexpr std::size_t kDosStubSize = 512;

// 512 bytes; the header says the image is 512 bytes long. Running it just exits.
std::vector<std::uint8_t> MinimalDosStub();

}  // namespace maker
