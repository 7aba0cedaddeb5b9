// A small book whose texts tempt an export into markup: tags, entities and quotes in its titles,
// chapters, commands and definitions, box drawing, emphasis, hyperwords found and missing, a
// command chapter, a command definition and a word defined twice.
#pragma once

#include <string>
#include <vector>

#include "maker/book_source.h"

namespace test_support {

maker::BookSource FixtureBook();

// The first group of every match of pattern in text, in order: the links of a page, say.
std::vector<std::string> AllMatches(const std::string& text, const std::string& pattern);

}  // namespace test_support
