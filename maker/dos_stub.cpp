// The stand-in viewer: an MZ header of two paragraphs and code that ends with exit code 0.
#include "maker/dos_stub.h"

#include "book/little_endian.h"

namespace maker {

std::vector<std::uint8_t> MinimalDosStub() {
  std::vector<std::uint8_t> image(kDosStubSize, 0);
  auto put16 = [&](std::size_t at, std::uint16_t value) { book::Set16(image, at, value); };
  image[0] = 'M';
  image[1] = 'Z';
  put16(0x02, 0);       // bytes in the last page: 0 = a full page
  put16(0x04, 1);       // pages of 512 bytes
  put16(0x08, 2);       // header paragraphs: the code starts at byte 32
  put16(0x0C, 0xFFFF);  // maximum extra memory
  put16(0x10, 0x01E0);  // stack at the top of the image
  put16(0x18, 0x1C);    // relocation table (empty)
  const std::uint8_t code[] = {0xB8, 0x00, 0x4C, 0xCD, 0x21};  // mov ax,4C00h; int 21h
  for (std::size_t i = 0; i < sizeof code; ++i) image[32 + i] = code[i];
  return image;
}

}  // namespace maker
