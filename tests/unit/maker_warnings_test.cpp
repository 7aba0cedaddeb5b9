// Author traps that build but show otherwise than meant: each warned of with its file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maker/chapter_warnings.h"
#include "maker/manifest.h"
#include "support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// Runs each text through the check with the same two-word dictionary. Columns count from 1 and
// point at the opening bar, so in "see |plum| here" the mark is at 5.
TEST(ChapterWarnings, NamesEachTrapWithItsLineAndColumn) {
  const Lines words = {"Apple", "pear"};
  struct Case {
    Lines lines;
    // The beginning of the expected warning, not all of it, so the wording behind it may change
    // freely.
    const char* warning;  // nullptr: none
  };
  const Case cases[] = {
      {{"ok", "a |apple| and |PEAR|"}, nullptr},  // capitals and small letters alike
      // 29 characters still make a hyperword: it is looked up.
      {{"x", "a |" + std::string(29, 'w') + "| fits"},
       "ch.txt:2:3: the hyperword \"wwwwwwwwwwwwwwwwwwwwwwwwwwwww\" is not in the dictionary"},
      {{"x", "a |" + std::string(30, 'w') + "| is too long"},
       "ch.txt:2:3: the hyperword \"wwwwwwwwwwwwwwwwwwwwwwwwwwwwww\" is 30 characters long; at "
       "most 29 fit"},
      {{"see |plum| here"}, "ch.txt:1:5: the hyperword \"plum\" is not in the dictionary"},
      {{"", "a lone | bar"}, "ch.txt:2:8: a lone bar shows as a blank"},
      {{"an empty || pair"}, "ch.txt:1:10: an empty hyperword \"||\""},
      {{"a ~| bar and | another"}, nullptr},  // no mark of the line counts
      {{"  |apple|", "|\x82t\x82|"}, "ch.txt:2:1: the hyperword \"\xC3\xA9t\xC3\xA9\""},
      {{"# SHOW.EXE PIC", "text |lone"},
       "ch.txt:1: the first line begins with \"#\", so this is a command chapter: choosing it runs "
       "\"SHOW.EXE PIC\""},
      {{" # not a command"}, nullptr},
  };
  for (const Case& c : cases) {
    // The words are passed by pointer because a null pointer has its own meaning, a book without a
    // dictionary, which the last check covers.
    const Lines warnings = maker::ChapterWarnings(c.lines, "ch.txt", &words);
    if (!c.warning) {
      EXPECT_EQ(warnings, Lines{}) << c.lines.back();
      continue;
    }
    // Exactly one warning for each trap: a hyperword that is too long, for example, must not be
    // reported as missing from the dictionary too.
    ASSERT_EQ(warnings.size(), 1u) << c.lines.back();
    // Searching backwards from position 0 can match at the very start only, so this tests for a
    // prefix.
    EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << warnings[0];
  }
  EXPECT_EQ(maker::ChapterWarnings({"a |apple|"}, "ch.txt", nullptr),
            Lines{"ch.txt:1:3: the hyperword \"apple\" cannot be looked up: the book has no "
                  "dictionary"});
}

TEST(ReadBookDirectory, WarnsOfEmptyFilesAndAccidentalCommandsWithTheirLines) {
  test_support::TempDir dir;
  dir.Write("book.toml",
            "dictionary = \"words.txt\"\n[[chapter]]\ntitle = \"A\"\nfile = \"a.txt\"\n"
            "[[chapter]]\ntitle = \"B\"\nfile = \"empty.txt\"\n");
  dir.Write("a.txt", "|C#|\n");
  dir.Write("empty.txt", "");
  dir.Write("words.txt", "@ C#\nA language.\nC# is the one.\n@ run\n #SHOW.EXE\n");
  maker::SourceNotes notes;
  maker::ReadBookDirectory(dir.path(), &notes);
  const std::string root = dir.path().string() + "/";
  EXPECT_EQ(
      notes.warnings,
      (Lines{root + "book.toml:7:8: " + root + "empty.txt is empty: the chapter shows no text",
             root + "words.txt:3: the second character is \"#\", so this is a command line: "
                    "looking up \"C#\" runs its command lines instead of showing the "
                    "definition"}));
  EXPECT_EQ(notes.filesRead.size(), 4u) << "book.toml, both texts and the dictionary";

  // Leaves a dictionary with a window line but no words. That still counts as having one, so the
  // hyperword is reported as not found, not as impossible to look up.
  dir.Write("words.txt", "window white on blue\n");
  // Cleared so that the count below covers the second read alone.
  notes = {};
  maker::ReadBookDirectory(dir.path(), &notes);
  ASSERT_EQ(notes.warnings.size(), 3u);
  EXPECT_EQ(notes.warnings[1], root + "book.toml:1:14: " + root +
                                   "words.txt holds no words, so no hyperword can be looked up");
  EXPECT_EQ(notes.warnings[2], root + "a.txt:1:1: the hyperword \"C#\" is not in the dictionary");
}

}  // namespace
