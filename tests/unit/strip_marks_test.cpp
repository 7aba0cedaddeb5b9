// Mark removal for printing: the tilde-bar rule against the bars-and-backquotes rule.
#include "book/strip_marks.h"

#include <gtest/gtest.h>

namespace {

TEST(StripMarks, Cases) {
  struct Case {
    const char* line;
    const char* printed;
  };
  const Case cases[] = {
      {"see |Apple| now", "see Apple now"},  // the text closes up
      {"a~|b`c", "a|b`c"},                   // a tilde-bar: only its tilde goes
      {"|one| `two`", "one two"},            // two bars and two backquotes all go
      {"a~b|c|`d`", "a~bcd"},                // a tilde without a bar stays
      {"~|x~|y|z|`w`", "|x~|y|z|`w`"},       // only the first tilde-bar loses its tilde
      {"|a| ~|", "|a| |"},                   // a tilde-bar anywhere wins over the bars
      {"x|~|y", "x||y"},
      {"|||``", ""},
      {"~", "~"},
      {"plain text  ", "plain text  "},  // trailing blanks are kept
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(book::StripMarks(c.line), c.printed);
  }
}

}  // namespace
