// Book files for session tests and the screen-recording sim machine.
#include "support/book_fixture.h"

#include <string>

#include "book/little_endian.h"
#include "book/self_check_sum.h"
#include "maker/dos_stub.h"

namespace sim_test {

maker::BookSource NumberedBook(int chapters) {
  maker::BookSource source;
  source.titleLines = {"The Guide", "to testing", ""};
  for (int n = 1; n <= chapters; ++n) {
    const std::string number = std::to_string(n);
    source.AddChapter("Chapter " + number, {"Text of chapter " + number, "Second line"});
  }
  return source;
}

std::vector<std::uint8_t> BuildTestBook(const maker::BookSource& source) {
  return maker::BuildBook(source, maker::MinimalDosStub());
}

// Writes a new sum into the last 4 bytes, so it is to be called after all other changes; the file
// must have at least those 4 bytes.
void Reseal(std::vector<std::uint8_t>& file) {
  const std::uint32_t sum = book::SelfCheckSum(file).value();
  book::Set32(file, file.size() - 4, sum);
}

// Low byte first: 0x1234 is stored as 0x34, 0x12. A position outside the file throws instead of
// writing.
void PutLe16(std::vector<std::uint8_t>& file, std::size_t at, std::uint16_t value) {
  file.at(at) = static_cast<std::uint8_t>(value);
  file.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

// Gives the earliest recorded screen with the text inside a single row, or null. The pointer
// refers into the recorder's own list, so use it before more is recorded.
const platform::TextMemory* RecordingSimMachine::ScreenWith(const std::string& text) const {
  for (const platform::TextMemory& screen : recorder_.screens) {
    for (int row = 1; row <= platform::kRows; ++row) {
      if (screen.RowText(row).find(text) != std::string::npos) return &screen;
    }
  }
  return nullptr;
}

}  // namespace sim_test
