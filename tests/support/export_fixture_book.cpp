// The export fixture book.
#include "support/export_fixture_book.h"

#include <regex>

#include "maker/dictionary_source.h"

namespace test_support {

// Builds in memory a book of two chapters with dictionary and font, and pulls captured pieces out
// of exported text with a regular expression. The chapter reference is used up before the second
// AddChapter, so the colours set through it belong to the first chapter alone.
maker::BookSource FixtureBook() {
  maker::BookSource source;
  source.titleLines = {"Tags <b>&amp; \"quotes\"", "", ""};
  source.startCommand = "SHOW.EXE <INTRO> & \"more\"";
  maker::ChapterSource& first =
      source.AddChapter("First <one> & \"two\"", {
                                                     "Marks: `emphasis` and |Apple| here.",
                                                     "a < b && c > \"d\" 'e'",
                                                     "\xDA\xC4\xC4\xBF \xB0\xB1\xB2\xDB",
                                                     "\xC0\xC4\xC4\xD9 |apple|",
                                                     "an |unknown| word",
                                                     "a second |Pear|",
                                                     "box \xB3 and bar ~| stay",
                                                 });
  first.textFg = 15;
  first.textBg = 1;
  first.hyperBg = 3;
  source.AddChapter("Picture", {"# SHOW.EXE <PIC> & \"x\"", "ignored"});
  // Apple and apple differ only in case and carry different definitions, so a lookup that picks
  // the wrong one shows in the text.
  source.dictionary = maker::CompileDictionary(
      "window white on red\n"
      "@ Apple\nAn earlier apple.\n"
      "@ apple\nA fruit: `marks` and |bars| <stay> & \"as they stand\".\n \n"
      "@ Pear\nAnother fruit.\n"
      "@ Show\n # VIEW.EXE a,b <c>\n",
      "dictionary.txt");
  source.font.assign(maker::kFontBytes, 0x55);
  return source;
}

std::vector<std::string> AllMatches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  // Needs a name of its own: the iterators keep a pointer to the expression while they walk the
  // text.
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it) {
    // A pattern without a group gives an empty string for each match.
    found.push_back((*it)[1]);
  }
  return found;
}

}  // namespace test_support
