// F's matching rule, which the whole-book search shares: a table of lines and texts, and every
// place in a full line against a plain search of the upper-cased line, so the eight-byte scan
// never passes over a match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/toolkit.h"
#include "viewer/find.h"

namespace viewer {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

TEST(TextMatcher, FindsTheFirstPlaceWithLettersFoldedAToZ) {
  struct Case {
    std::string line;
    std::string wanted;
    std::size_t at;
  };
  const std::vector<Case> cases = {
      {"A heron stands", "HERON", 2},
      {"Another HERON flies by the heron", "heron", 8},
      {"mixed HeRoN", "hErOn", 6},
      {"heron", "heron", 0},
      {"hero", "heron", kNone},
      {"", "a", kNone},
      {"anything", "", kNone},
      {"no match here at all, none", "q", kNone},
      {"digits 12345 and [brackets]", "[BRACKETS]", 17},
      {"a `marked` word", "`marked`", 2},
      {"\x84gypten and \x8e", "\x8e", 12},  // ä and Ä: code page 437 folds a to z only
      {"zzzzzzzzzzzzzzzzzzzzzzzzy", "ZY", 23},
      {"@@@@@@@@@@@@@@@@@@@@@@@@@@`", "`", 26},  // @ is A's neighbour, ` is a's: no letters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextMatcher(c.wanted).Find(c.line), c.at)
        << '"' << c.wanted << "\" in \"" << c.line << '"';
  }
}

TEST(TextMatcher, FindsAMatchAtEveryPlaceOfAFullLine) {
  for (const std::string wanted : {"x", "Xy", "xyZ", "xyzabcdefgh"}) {
    const TextMatcher matcher(wanted);
    for (std::size_t at = 0; at + wanted.size() <= 81; ++at) {
      std::string line(81, 'b');
      line.replace(at, wanted.size(), screen::UpperCase(wanted));
      // A first character alone before it is no match and must not hide it.
      if (at >= 2) line[at - 2] = 'X';
      const std::size_t expected = screen::UpperCase(line).find(screen::UpperCase(wanted));
      EXPECT_EQ(matcher.Find(line), expected) << wanted << " at " << at;
    }
  }
}

}  // namespace
}  // namespace viewer
