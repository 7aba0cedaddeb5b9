// Text memory read back as text: a row's bytes for assertions, the whole screen for failures.
#include "platform/text_memory.h"

#include "platform/cp437.h"

namespace platform {

std::string TextMemory::RowText(int row) const {
  std::string text(kColumns, ' ');
  for (int column = 1; column <= kColumns; ++column) {
    text[column - 1] = static_cast<char>(At(column, row).character);
  }
  return text;
}

std::string TextMemory::Dump() const {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    std::string line = RowText(row);
    line.erase(line.find_last_not_of(' ') + 1);  // trailing blanks only hide the picture
    out += Cp437ToUtf8(line);
    out += '\n';
  }
  return out;
}

}  // namespace platform
