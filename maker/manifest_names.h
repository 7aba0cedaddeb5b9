// The words of book.toml for numbered settings: colours, border styles, alignments, positions.
// Each setting also takes its number.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "book/record_layout.h"

namespace maker {

// A list of words, the word at index i standing for the number i.
using NameList = std::span<const std::string_view>;

NameList ColourNames();       // black .. white, 0-15
NameList BorderStyleNames();  // blank, single, double, double-sides, double-top
NameList AlignNames();        // centre, left, right
NameList PositionNames();     // centre, left, right, full

// The words of a setting of the layout tables; none for a plain number or a character.
NameList NamesOf(book::Words words);

std::optional<std::uint8_t> NumberOfName(NameList names, std::string_view name);
// The word for value, or the value as a number when it has none (as TOML text).
std::string NameOrNumber(NameList names, std::uint8_t value);

}  // namespace maker
