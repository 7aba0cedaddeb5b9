// Laying out a chapter line: marks to cells, colours and the hyperword.
#include "viewer/line_layout.h"

#include <algorithm>

#include "screen/toolkit.h"

namespace viewer {

LaidOutLine LayOutLine(std::string_view stored, const book::ChapterLook& look) {
  constexpr auto kWidth = static_cast<std::size_t>(platform::kColumns);
  const std::uint8_t text = screen::TextAttr{look.textFg, look.textBg}.Byte();
  LaidOutLine out;
  out.attributes.fill(text);
  std::string s(stored.substr(0, kWidth));
  s.resize(kWidth, ' ');

  if (const auto tilde = s.find("~|"); tilde != std::string::npos) {
    // A literal bar: drop the tilde and put the lost column back at the last space, so the row
    // stays 80 wide.
    s.erase(tilde, 1);
    const auto last_space = s.rfind(' ');
    s.insert(last_space == std::string::npos ? s.size() : last_space, 1, ' ');
    out.text = s;
    out.literalBar = true;
    return out;
  }

  // Only the first pair of bars is a hyperword; p1 ends as its leading space's screen column.
  int p1 = 0;
  if (const auto first = s.find('|'); first != std::string::npos) {
    s[first] = ' ';
    p1 = static_cast<int>(first) + 1;
    const auto second = s.find('|', first + 1);
    const int p2 = second == std::string::npos ? 0 : static_cast<int>(second) + 1;
    if (p2 == 0 || p2 - p1 > kMaxHyperwordSpan) {
      p1 = 0;
    } else {
      s[second] = ' ';
      out.hyperword = s.substr(first + 1, second - first - 1);
      p1 -= static_cast<int>(std::count(s.begin(), s.begin() + p1, '`'));
    }
  }

  const std::uint8_t emphasis = screen::TextAttr{look.emphasisFg, look.textBg}.Byte();
  out.text.assign(kWidth, ' ');
  bool emphasis_on = false;
  std::size_t column = 0;
  for (const char c : s) {
    if (c == '`') {
      emphasis_on = !emphasis_on;
      continue;
    }
    out.text[column] = c;
    out.attributes[column] = emphasis_on ? emphasis : text;
    ++column;
  }

  if (p1 != 0) {
    out.hyperColumn = p1;
    const std::string shown = " " + out.hyperword + " ";
    const std::uint8_t hyper = screen::TextAttr{look.hyperFg, look.hyperBg}.Byte();
    for (std::size_t i = 0; i < shown.size() && p1 - 1 + i < kWidth; ++i) {
      out.text[p1 - 1 + i] = shown[i];
      out.attributes[p1 - 1 + i] = hyper;
    }
  }
  return out;
}

}  // namespace viewer
