// The vocabularies of book.toml.
#include "maker/manifest_names.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace maker {

namespace {

// A word's index is the number it stands for, so reordering or inserting here changes what
// NumberOfName and NameOrNumber give: "lightgrey" is 7 because it is eighth.
constexpr std::array<std::string_view, 16> kColours = {
    "black",    "blue",         "green",    "cyan",      "red",        "magenta",
    "brown",    "lightgrey",    "darkgrey", "lightblue", "lightgreen", "lightcyan",
    "lightred", "lightmagenta", "yellow",   "white"};
constexpr std::array<std::string_view, 5> kBorderStyles = {"blank", "single", "double",
                                                           "double-sides", "double-top"};
constexpr std::array<std::string_view, 3> kAligns = {"centre", "left", "right"};
constexpr std::array<std::string_view, 4> kPositions = {"centre", "left", "right", "full"};

}  // namespace

NameList ColourNames() { return kColours; }
NameList BorderStyleNames() { return kBorderStyles; }
NameList AlignNames() { return kAligns; }
NameList PositionNames() { return kPositions; }

// The spans point into constant arrays and stay valid for the whole run. An empty list makes
// NumberOfName find nothing and NameOrNumber write plain digits.
NameList NamesOf(book::Words words) {
  switch (words) {
    case book::Words::Colour:
      return ColourNames();
    case book::Words::BorderStyle:
    case book::Words::StyleAndShadow:
      return BorderStyleNames();
    case book::Words::Align:
      return AlignNames();
    case book::Words::Position:
      return PositionNames();
    case book::Words::None:
    case book::Words::Character:
      break;
  }
  return {};
}

std::optional<std::uint8_t> NumberOfName(NameList names, std::string_view name) {
  std::string lower(name);
  // std::tolower is undefined for negative values other than EOF, so bytes above 127 go through
  // unsigned char first.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The lists hold only the British spelling; "Center" becomes "center", then "centre", and gives
  // 0 among the alignments.
  if (lower == "center") lower = "centre";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == lower) return static_cast<std::uint8_t>(i);
  }
  return std::nullopt;
}

std::string NameOrNumber(NameList names, std::uint8_t value) {
  // With the colours, 7 gives "lightgrey" in quotes and 16, past the end, gives a bare 16.
  if (value < names.size()) return "\"" + std::string(names[value]) + "\"";
  return std::to_string(value);
}

}  // namespace maker
