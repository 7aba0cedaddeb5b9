// The text export: chapters as UTF-8 with the marks taken out as printing takes them out, the
// dictionary in one file with its marks as they stand, and the contents naming every file.
#include "maker/text_export.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "maker/book_file.h"
#include "maker/book_source.h"
#include "maker/dictionary_source.h"

namespace {

std::map<std::string, std::string> Export(const maker::BookSource& source) {
  const std::vector<std::uint8_t> book = maker::BuildBook(source, maker::MinimalDosStub());
  std::map<std::string, std::string> files;
  for (auto& [name, text] : maker::TextExport(maker::ReadBookFile(book))) files[name] = text;
  return files;
}

TEST(TextExport, WritesEachChapterWithTheMarksPrintingRemoves) {
  maker::BookSource source;
  source.titleLines = {"A Title", "", "under it"};
  source.AddChapter("Marks", {
                                 "see |Apple| now",
                                 "x`bold`y and `open",
                                 "a~|b`c |d|",
                                 "a tilde~ alone |x|",
                                 "",
                                 "\xDA\xC4\xBF \xB0\xB1\xB2\xDB caf\x82 ",
                             });
  source.AddChapter("Second", {"two"});
  const auto files = Export(source);
  EXPECT_EQ(files.at("chapter01.txt"),
            "see Apple now\n"
            "xboldy and open\n"
            "a|b`c |d|\n"
            "a tilde~ alone x\n"
            "\n"
            "┌─┐ ░▒▓█ café \n");
  EXPECT_EQ(files.at("chapter02.txt"), "two\n");
  EXPECT_EQ(files.at("contents.txt"),
            "A Title\nunder it\n\nchapter01.txt  Marks\nchapter02.txt  Second\n");
  EXPECT_FALSE(files.contains("dictionary.txt"));
}

TEST(TextExport, WritesTheDictionaryInOneFile) {
  maker::BookSource source;
  source.AddChapter("Only", {"|Apple|"});
  source.dictionary = maker::CompileDictionary(
      "@ Apple\nA `fruit` with |bars|.\n\n \n@ Show\n # VIEW.EXE\n", "dictionary.txt");
  const auto files = Export(source);
  // Lines of one blank at a definition's end are not shown, so not written either.
  EXPECT_EQ(files.at("dictionary.txt"),
            "Apple\n    A `fruit` with |bars|.\n    \n\nShow\n     # VIEW.EXE\n");
  EXPECT_EQ(files.at("contents.txt"), "chapter01.txt  Only\ndictionary.txt  Dictionary\n");
}

}  // namespace
