// The toolkit's string helpers: padding to a width, upper case, character search, numbers.
#include <string>

#include "screen/toolkit.h"

namespace screen {

std::string PadLeft(const std::string& text, int width, char fill) {
  if (width <= 0) return {};
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) return text.substr(0, w);
  return text + std::string(w - text.size(), fill);
}

std::string PadRight(const std::string& text, int width, char fill) {
  if (width <= 0) return {};
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) return text.substr(0, w);
  return std::string(w - text.size(), fill) + text;
}

std::string ShortenInMiddle(const std::string& text, std::size_t width) {
  static constexpr char kMark[] = "...";
  constexpr std::size_t kMarkLength = sizeof kMark - 1;
  if (text.size() <= width) return text;
  if (width <= kMarkLength) return text.substr(0, width);
  const auto continues = [&text](std::size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80;
  };
  const std::size_t kept = width - kMarkLength;
  std::size_t head = (kept + 1) / 2;
  std::size_t tail = text.size() - (kept - head);
  while (head > 0 && continues(head)) --head;
  while (continues(tail)) ++tail;
  return text.substr(0, head) + kMark + text.substr(tail);
}

std::string PadCentre(const std::string& text, int width, char fill) {
  if (width <= 0) return {};
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) return text.substr((text.size() - w) / 2, w);
  const std::size_t before = (w - text.size()) / 2;
  return std::string(before, fill) + text + std::string(w - text.size() - before, fill);
}

std::string UpperCase(const std::string& text) {
  std::string result = text;
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

int LastPosition(char character, const std::string& text) {
  const std::size_t found = text.rfind(character);
  return found == std::string::npos ? 0 : static_cast<int>(found) + 1;
}

std::string NumberText(long value) { return std::to_string(value); }

int FirstCapital(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 'A' && text[i] <= 'Z') return static_cast<int>(i) + 1;
  }
  return 0;
}

}  // namespace screen
