// A book's source directory read into a BookSource: the manifest's settings, the texts in code
// page 437, and mistakes named with their file, line and column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maker/code_page_text.h"
#include "maker/maker_error.h"
#include "maker/manifest.h"
#include "support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the action and gives the text of the MakerError it throws. Any other exception passes
// through and fails the test, and an action that succeeds gives a text that matches none of the
// expected messages.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const maker::MakerError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(Utf8ToCodePageLines, ConvertsLinesAndTheirEnds) {
  // Both CR LF and LF end a line, the empty line between is kept, and a last line without an end
  // still counts. The two-byte é becomes the single byte 82, the three-byte shade B0.
  EXPECT_EQ(maker::Utf8ToCodePageLines("caf\xC3\xA9\r\n\xE2\x96\x91\n\nlast", "t.txt"),
            (Lines{"caf\x82", "\xB0", "", "last"}));
  // The byte order mark is dropped, and the final line end does not start another, empty line.
  EXPECT_EQ(maker::Utf8ToCodePageLines("\xEF\xBB\xBFone\n", "t.txt"), Lines{"one"});
  EXPECT_EQ(maker::Utf8ToCodePageLines("", "t.txt"), Lines{});
  EXPECT_EQ(maker::Utf8ToCodePageLines("a\tb\n\tc", "t.txt"), (Lines{"a       b", "        c"}));
}

TEST(Utf8ToCodePageLines, NamesFileLineAndColumnOfABadCharacter) {
  struct Case {
    const char* text;
    const char* message;
  };
  // In the second case the bad character is the fourth, though it starts at the sixth byte.
  // Invalid UTF-8 is reported where the broken sequence begins: at the stray FF, at a character
  // cut off by the end of the text, and at C0 AF, which spells a slash in two bytes where one is
  // required.
  const Case cases[] = {
      {"fine\nab\xE2\x98\x83", "ch.txt:2:3: character U+2603 (\xE2\x98\x83) has no form"},
      // Columns count characters, not bytes.
      {"\xC3\xA9\xC3\xA9x\xE2\x98\x83", "ch.txt:1:4: character U+2603"},
      {"ok\nomega \xCE\xA9", "ch.txt:2:7: character U+03A9 (\xCE\xA9) is the book's line end"},
      {"x\xFFy", "ch.txt:1:2: invalid UTF-8 (byte 0xFF)"},
      {"cut \xE2\x96", "ch.txt:1:5: invalid UTF-8"},
      {"overlong \xC0\xAF", "ch.txt:1:10: invalid UTF-8"},
  };
  for (const Case& c : cases) {
    const std::string error = ErrorOf([&] { maker::Utf8ToCodePageLines(c.text, "ch.txt"); });
    // Searching backwards from position 0 can match only at the start, so the message has to begin
    // with the file name and position.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
}

TEST(CodePageLinesToUtf8, WritesWhatReadsBack) {
  // The hard cases for a round trip: an empty line, and the codes 0A and 0D as characters within a
  // line, which must not come back as line ends. The explicit length of 4 keeps the zero byte and
  // what follows it.
  Lines lines{"\x01 smile \x82", "", "\x0A\x0D in a line", std::string("a\0b\xFF", 4)};
  EXPECT_EQ(maker::Utf8ToCodePageLines(maker::CodePageLinesToUtf8(lines), "x"), lines);
}

// The dictionary key has to stand before the first table header, since TOML would otherwise count
// it as part of that table. Colours appear both as names and as numbers, one of them with a
// capital letter, so that each spelling is read once.
constexpr const char* kFullManifest = R"(dictionary = "words.txt"

[title]
lines = ["The Guide", "", "to é"]
align = "left"
style = "double"
shadow = true
position = "full"
box_fg = "white"
box_bg = 4
shadow_fg = "darkgrey"
fg = "Yellow"
bg = "red"

[screen]
backdrop = "░"
backdrop_fg = "lightblue"
bg = "blue"
prompt_fg = 0
prompt_bg = "lightgrey"

[menu]
left = 10
top = 5
style = 3
item_fg = "lightcyan"
letter_fg = "lightred"

[help]
fg = "white"
bg = "green"

[commands]
start = "SHOW.EXE /A"

[chapter_defaults]
text_fg = "lightgrey"
bookmark = false

[[chapter]]
title = "First"
file = "one.txt"

[[chapter]]
title = "Second"
file = "sub/two.txt"
print = false
bookmark = true
status_bg = "cyan"
)";

TEST(ReadBookDirectory, TakesEverySettingAndText) {
  test_support::TempDir dir;
  dir.Write("book.toml", kFullManifest);
  dir.Write("one.txt", "Hello `world`\r\n|word| here\r\n");
  dir.Write("sub/two.txt", "second\n");
  dir.Write("words.txt", "@ word\nA definition.\n");
  const maker::BookSource book = maker::ReadBookDirectory(dir.path());

  EXPECT_EQ(book.titleLines[0], "The Guide");
  // The é of the manifest has become the code page 437 byte 82, as in the chapter texts.
  EXPECT_EQ(book.titleLines[2], "to \x82");
  EXPECT_EQ(book.titleAlign, 1);
  // The style "double" together with shadow = true gives 7, while the menu's plain number 3, set
  // without a shadow, arrives below as 3.
  EXPECT_EQ(book.titleBoxStyle, 7);
  EXPECT_EQ(book.titleBoxPosition, 3);
  EXPECT_EQ(book.titleBoxFg, 15);
  EXPECT_EQ(book.titleBoxBg, 4);
  EXPECT_EQ(book.shadowFg, 8);
  EXPECT_EQ(book.titleFg, 14);
  EXPECT_EQ(book.titleBg, 4);
  // The shade character is stored as its code page 437 number, 0xB0 = 176.
  EXPECT_EQ(book.backdropChar, 176);
  EXPECT_EQ(book.backdropFg, 9);
  EXPECT_EQ(book.screenBg, 1);
  EXPECT_EQ(book.promptFg, 0);
  EXPECT_EQ(book.promptBg, 7);
  EXPECT_EQ(book.menuLeft, 10);
  EXPECT_EQ(book.menuTop, 5);
  EXPECT_EQ(book.menuBoxStyle, 3);
  EXPECT_EQ(book.menuItemFg, 11);
  EXPECT_EQ(book.menuLetterFg, 12);
  // Compared with a fresh BookSource and not with a number, so the test holds when the default
  // changes.
  EXPECT_EQ(book.menuSelectBg, maker::BookSource{}.menuSelectBg) << "unset keys keep defaults";
  EXPECT_EQ(book.helpFg, 15);
  EXPECT_EQ(book.helpBg, 2);
  EXPECT_EQ(book.startCommand, "SHOW.EXE /A");
  EXPECT_EQ(book.exitCommand, "");
  EXPECT_FALSE(book.dictionary.empty());
  EXPECT_TRUE(book.font.empty());

  ASSERT_EQ(book.chapters.size(), 2u);
  EXPECT_EQ(book.chapters[0].title, "First");
  // The backquotes and bars reach the lines untouched, and the CR of each line end is gone.
  EXPECT_EQ(book.chapters[0].lines, (Lines{"Hello `world`", "|word| here"}));
  EXPECT_EQ(book.chapters[0].textFg, 7) << "from chapter_defaults";
  EXPECT_FALSE(book.chapters[0].bookmarkEnabled) << "from chapter_defaults";
  EXPECT_TRUE(book.chapters[0].printEnabled);
  // The defaults switch bookmarks off for both chapters; this one switches them on again, so a
  // chapter's own keys must be applied after the defaults.
  EXPECT_TRUE(book.chapters[1].bookmarkEnabled) << "the chapter's own setting wins";
  EXPECT_FALSE(book.chapters[1].printEnabled);
  EXPECT_EQ(book.chapters[1].statusBg, 3);
  EXPECT_EQ(book.chapters[1].lines, Lines{"second"});
  // Only the end of the name is looked for, so the test does not depend on how the directory is
  // joined to it.
  EXPECT_NE(book.chapters[1].file.find("two.txt"), std::string::npos);
}

TEST(ReadBookDirectory, ReadsAFontOfExactlyOneBlock) {
  test_support::TempDir dir;
  dir.Write("book.toml", "font = \"f.bin\"\n[[chapter]]\ntitle = \"a\"\nfile = \"a.txt\"\n");
  dir.Write("a.txt", "x\n");
  // 4096 bytes are 256 glyphs of 16 lines, the one size a font without a header can have.
  dir.Write("f.bin", std::string(4096, '\x7E'));
  EXPECT_EQ(maker::ReadBookDirectory(dir.path()).font, std::vector<std::uint8_t>(4096, 0x7E));
  dir.Write("f.bin", std::string(4000, '\x7E'));
  // The same manifest now fails, and the message gives the size that was found.
  EXPECT_NE(ErrorOf([&] { maker::ReadBookDirectory(dir.path()); }).find("4000 bytes"),
            std::string::npos);
}

TEST(ParseManifest, NamesEachMistakeWhereItStands) {
  struct Case {
    std::string toml;
    const char* message;
  };
  const std::string chapter = "[[chapter]]\ntitle = \"a\"\nfile = \"a.txt\"\n";
  // A wrong value is reported at the column where the value starts, an unknown key at the key
  // itself: in box_fg = "pink" the quote stands in column 10. An entry of a list has its own
  // column, so the overlong title line is at 10 while its list starts at 9. Backgrounds stop at 7,
  // which rules out both the number 8 and the name yellow, colour 14. For broken TOML just the
  // line is checked.
  const Case cases[] = {
      {"[title]\ncolour = 1\n", "book.toml:2:1: unknown key \"colour\" in [title]"},
      {"[menu]\nbox_fg = \"pink\"\n", "book.toml:2:10: box_fg must be one of black, blue"},
      {"[menu]\nbox_bg = \"yellow\"\n", "book.toml:2:10: box_bg must be one of"},
      {"[help]\nbg = 8\n", "book.toml:2:6: bg must be from 0 to 7"},
      {"[title]\nstyle = 6\nshadow = false\n", "book.toml:2:9: style must be"},
      {"[title]\nlines = [\"a\", \"b\", \"c\", \"d\"]\n", "book.toml:2:9: lines must be a list"},
      {"[commands]\nstart = \"a\xE2\x98\x83\"\n",
       "book.toml:2:9: character U+2603 (\xE2\x98\x83) has no form in code page 437 (character 2 "
       "of the text)"},
      {"[title]\nlines = [\"" + std::string(71, 'x') + "\"]\n",
       "book.toml:2:10: a title line is 71 characters long"},
      {"[title\n", "book.toml:1:"},
      {"[menu]\nleft = 81\n", "book.toml:2:8: left must be from 0 to 80"},
      {"[screen]\nbackdrop = \"ab\"\n", "book.toml:2:12: backdrop is 2 characters"},
      {"", "book.toml: the book has no [[chapter]]"},
      {"[[chapter]]\nfile = \"a.txt\"\n", "the chapter has no title"},
      {"[[chapter]]\ntitle = \"" + std::string(51, 't') + "\"\nfile = \"a.txt\"\n",
       "book.toml:2:9: title is 51 characters long"},
      {"[[chapter]]\ntitle = \"a\"\nfile = \"missing.txt\"\n", "missing.txt: cannot be read"},
      {"[[chapter]]\ntitle = \"a\"\nfile = \"a.txt\"\nprint = 1\n",
       "book.toml:4:9: print must be true or false"},
  };
  test_support::TempDir dir;
  // The chapters name this file, so it has to exist for the cases whose mistake lies elsewhere.
  dir.Write("a.txt", "x\n");
  for (const Case& c : cases) {
    std::string toml = c.toml;
    // A valid chapter is added so that the mistake under test is the one left to find. It goes at
    // the end, which keeps the line numbers of the case as written. The empty manifest stays
    // empty, because the absent chapter is its mistake.
    if (toml.find("[[chapter]]") == std::string::npos && !toml.empty()) toml += chapter;
    const std::string error =
        ErrorOf([&] { maker::ParseManifest(toml, dir.path() / "book.toml"); });
    // Joining the directory and the message gives the full path of the manifest followed by its
    // position and text, as the error should show it. Messages that do not begin with book.toml
    // are searched for as they stand.
    const std::string expected = (dir.path() / c.message).string();
    const bool names_path = std::string(c.message).starts_with("book.toml");
    EXPECT_NE(error.find(names_path ? expected : c.message), std::string::npos)
        << "manifest:\n"
        << toml << "\nerror: " << error;
  }
}

TEST(ReadBookDirectory, NamesTheTextFileOfABadCharacter) {
  test_support::TempDir dir;
  dir.Write("book.toml", "[[chapter]]\ntitle = \"a\"\nfile = \"a.txt\"\n");
  dir.Write("a.txt", "line one\nline \xE2\x82\xAC two\n");
  const std::string error = ErrorOf([&] { maker::ReadBookDirectory(dir.path()); });
  EXPECT_EQ(error.rfind((dir.path() / "a.txt").string() + ":2:6: character U+20AC", 0), 0u)
      << error;
}

}  // namespace
