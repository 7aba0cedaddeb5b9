// The toolkit's string helpers as tables of cases.
#include <gtest/gtest.h>

#include "screen/toolkit.h"

namespace {

// One text and width with all three expected results, so the three pad helpers are compared on the
// same input.
struct PadCase {
  const char* text;
  int width;
  const char* left;
  const char* centre;
  const char* right;
};

TEST(PadText, ExactlyTheWidth) {
  // Centring "abc" in 6 leaves 3 to fill: one before, two after. Text that is too long is cut by
  // the same halves: "abcdefg" in 4 has 3 too many, so one goes from the front and two from the
  // end, giving "bcde".
  const PadCase cases[] = {
      {"ab", 6, "ab....", "..ab..", "....ab"},
      {"abc", 6, "abc...", ".abc..", "...abc"},  // the smaller half of the fill goes first
      {"abcdef", 6, "abcdef", "abcdef", "abcdef"},
      {"abcdefgh", 4, "abcd", "cdef", "abcd"},  // longer text: the start, or the middle
      {"abcdefg", 4, "abcd", "bcde", "abcd"},
      {"", 3, "...", "...", "..."},
      {"abc", 0, "", "", ""},
      {"abc", -2, "", "", ""},
  };
  for (const PadCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    // Left and right name the side the text stands on, not the side that is filled.
    EXPECT_EQ(screen::PadLeft(c.text, c.width, '.'), c.left);
    EXPECT_EQ(screen::PadCentre(c.text, c.width, '.'), c.centre);
    EXPECT_EQ(screen::PadRight(c.text, c.width, '.'), c.right);
  }
  // Without a fill character the padding is blanks.
  EXPECT_EQ(screen::PadCentre("x", 4), " x  ");
}

TEST(UpperCase, OnlyLettersAToZ) {
  // The backquote, @ and { stand directly beside the letter ranges, so a range check off by one
  // shows here.
  EXPECT_EQ(screen::UpperCase("rivuda.exe 1z{`@"), "RIVUDA.EXE 1Z{`@");
  // Code page 437 letters with accents stay as they are.
  EXPECT_EQ(screen::UpperCase("\x81\x82\xA4"), "\x81\x82\xA4");
}

TEST(LastPosition, OneBasedOrZero) {
  // Counting from one leaves 0 free to mean not found.
  EXPECT_EQ(screen::LastPosition('\\', "C:\\BOOKS\\GUIDE.EXE"), 9);
  EXPECT_EQ(screen::LastPosition('.', "GUIDE.EXE"), 6);
  EXPECT_EQ(screen::LastPosition('x', "GUIDE.EXE"), 0);
  EXPECT_EQ(screen::LastPosition('x', ""), 0);
  EXPECT_EQ(screen::LastPosition('G', "GUIDE"), 1);
}

TEST(ShortenInMiddle, KeepsBothEndsAndWholeCharacters) {
  const struct {
    std::string text;
    std::size_t width;
    std::string shortened;
  } kCases[] = {
      {"GUIDE", 16, "GUIDE"},
      {"exactly-ten", 11, "exactly-ten"},
      {"abcdefghijkl", 11, "abcd...ijkl"},
      {"abcdefghijklm", 10, "abcd...klm"},
      {"abcdef", 3, "abc"},
      {"caf\xc3\xa9-caf\xc3\xa9-caf\xc3\xa9", 10, "caf...f\xc3\xa9"},  // é is never split
  };
  // The width counts bytes. Three go to the dots, and an odd remainder favours the front: 10
  // leaves 7, four before and three after. Where the fourth byte would split é, the front gives it
  // up.
  for (const auto& [text, width, shortened] : kCases) {
    EXPECT_EQ(screen::ShortenInMiddle(text, width), shortened) << text << " to " << width;
    // Not an equality, since keeping a character whole can leave the result a byte short.
    EXPECT_LE(screen::ShortenInMiddle(text, width).size(), width) << text;
  }
}

TEST(NumberText, Decimal) {
  EXPECT_EQ(screen::NumberText(0), "0");
  EXPECT_EQ(screen::NumberText(207), "207");
  EXPECT_EQ(screen::NumberText(-32768), "-32768");
}

TEST(FirstCapital, FirstLetterAToZ) {
  EXPECT_EQ(screen::FirstCapital("Chapter"), 1);
  // Counted from one, as in LastPosition; the small letters of "the" are passed over.
  EXPECT_EQ(screen::FirstCapital("1. the End"), 8);
  EXPECT_EQ(screen::FirstCapital("lower only"), 0);
  EXPECT_EQ(screen::FirstCapital("\x80x"), 0);  // a capital C with cedilla is not A to Z
  EXPECT_EQ(screen::FirstCapital(""), 0);
}

}  // namespace
