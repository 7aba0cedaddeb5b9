// Mark removal for printed and plain-text output of a chapter line.
#include "book/strip_marks.h"

#include <algorithm>

namespace book {

std::string StripMarks(std::string_view line) {
  std::string s(line);
  if (const auto tilde = s.find("~|"); tilde != std::string::npos) {
    s.erase(tilde, 1);
    return s;
  }
  std::erase(s, '|');
  std::erase(s, '`');
  return s;
}

}  // namespace book
