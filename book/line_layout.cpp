// Laying out a chapter line: marks to cells, colours and the hyperword.
#include "book/line_layout.h"

#include <algorithm>

#include "screen/toolkit.h"

namespace book {

namespace {

constexpr auto kWidth = static_cast<std::size_t>(platform::kColumns);

// A literal bar: the tilde dropped and the lost column put back at the last space, so the row
// stays 80 wide.
std::string WithLiteralBar(std::string s, std::size_t tilde) {
  s.erase(tilde, 1);
  const auto last_space = s.rfind(' ');
  s.insert(last_space == std::string::npos ? s.size() : last_space, 1, ' ');
  return s;
}

// Only the first pair of bars is a hyperword: both become spaces, and the word and the screen
// column of its leading space (backquotes before it take no column) go into `out`. A bar
// without its pair within 30 columns becomes a space and is no hyperword.
void TakeHyperword(std::string& s, LaidOutLine& out) {
  const auto first = s.find('|');
  if (first == std::string::npos) return;
  s[first] = ' ';
  const auto second = s.find('|', first + 1);
  if (second == std::string::npos || second - first > kMaxHyperwordSpan) return;
  s[second] = ' ';
  out.hyperword = s.substr(first + 1, second - first - 1);
  out.hyperColumn =
      static_cast<int>(first) + 1 - static_cast<int>(std::count(s.begin(), s.begin() + first, '`'));
}

}  // namespace

LaidOutLine LayOutLine(std::string_view stored, const ChapterLook& look) {
  const std::uint8_t text = screen::TextAttr{look.textFg, look.textBg}.Byte();
  LaidOutLine out;
  out.attributes.fill(text);
  std::string s(stored.substr(0, kWidth));
  s.resize(kWidth, ' ');
  if (const auto tilde = s.find("~|"); tilde != std::string::npos) {
    out.text = WithLiteralBar(std::move(s), tilde);
    out.literalBar = true;
    return out;
  }
  TakeHyperword(s, out);

  // Each backquote switches emphasis and takes no column; the columns left are blanks.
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

  if (out.hyperColumn != 0) {
    const std::string shown = " " + out.hyperword + " ";
    const std::uint8_t hyper = screen::TextAttr{look.hyperFg, look.hyperBg}.Byte();
    const auto at = static_cast<std::size_t>(out.hyperColumn - 1);
    for (std::size_t i = 0; i < shown.size() && at + i < kWidth; ++i) {
      out.text[at + i] = shown[i];
      out.attributes[at + i] = hyper;
    }
  }
  return out;
}

}  // namespace book
