// Books in other DOS code pages than 437 in a real terminal: a Russian, a Greek and a Czech book
// built by mkbook from UTF-8 sources with their code page, read with no setting (the reader
// guesses and says so once), their hyperword looked up and a word found in the other case as
// typed in UTF-8; the setting overrides the guess, and a bad one is refused before the screen
// is taken.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/code_page_books.h"
#include "terminal/pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using terminal_test::PtyOptions;
using terminal_test::PtyTerminal;
using test_support::CodePageBook;

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The search each book's test types, and the line past the first page a hit brings into view.
struct Search {
  const char* typed;
  const char* top_row;
};
constexpr Search kSearches[] = {
    {"жёлтый", "╔═══╗ Жёлтый ЧАЙ ╚═══╝"},
    {"σοφία", "╔═══╗ ΣΟΦΊΑ και σοφία ╚═══╝"},
    {"šípková", "╔═══╗ ŠÍPKOVÁ Růženka ╚═══╝"},
};

class CodePageTerminal : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("code-page-terminal-" +
             std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path Build(const CodePageBook& book) {
    const fs::path src = root_ / ("src" + std::to_string(book.code_page));
    fs::create_directories(src);
    WriteFile(src / "book.toml", test_support::CodePageBookManifest(book));
    WriteFile(src / "chapter01.txt", book.chapter);
    WriteFile(src / "dictionary.txt", test_support::CodePageBookDictionary(book));
    const fs::path out = root_ / ("book" + std::to_string(book.code_page));
    const std::string command = std::string("'") + MKBOOK_BINARY + "' build '" + src.string() +
                                "' -o '" + out.string() + "' --viewer '" + EBOOK_BINARY +
                                "' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return out;
  }

  PtyOptions Options() const {
    PtyOptions options;
    options.working_directory = root_.string();
    return options;
  }

  fs::path root_;
};

TEST_F(CodePageTerminal, EachBookShowsAsWrittenInTheCodePageTheReaderGuesses) {
  for (std::size_t i = 0; i < test_support::kCodePageBooks.size(); ++i) {
    const CodePageBook& book = test_support::kCodePageBooks[i];
    SCOPED_TRACE(book.code_page);
    PtyTerminal terminal(Build(book).string(), {}, Options());
    ASSERT_TRUE(terminal.WaitForText("Shown in code page " + std::to_string(book.code_page)))
        << terminal.Dump();
    EXPECT_TRUE(terminal.WaitForText("EBOOK_CODEPAGE=437")) << terminal.Dump();
    terminal.Send(" ");
    ASSERT_TRUE(terminal.WaitForText(book.first_row, 1)) << terminal.Dump();

    terminal.Send("h");  // the one hyperword on the page
    EXPECT_TRUE(terminal.WaitForText(book.definition)) << terminal.Dump();
    terminal.Send(" ");  // any key closes it
    terminal.Settle();

    terminal.Send("f");
    ASSERT_TRUE(terminal.WaitForText("Find :", 25)) << terminal.Dump();
    terminal.Send(std::string(kSearches[i].typed) + "\r");
    EXPECT_TRUE(terminal.WaitForText(kSearches[i].top_row)) << terminal.Dump();

    terminal.Send("q");
    ASSERT_TRUE(terminal.WaitForExit()) << terminal.Dump();
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(terminal.RestoreProblems(), "");
  }
}

// A book whose chapters are plain ASCII keeps its Cyrillic in the dictionary: the reader looks
// there too.
TEST_F(CodePageTerminal, TheGuessReadsTheDictionaryWhenTheChaptersAreAscii) {
  const CodePageBook book{866,
                          "Words",
                          "`Chapter one`\nPlain English text around a |word|.\n",
                          "word",
                          "Книга слов: словарь Пушкина, щи да каша, жёлтый чай и ёлки-палки.",
                          "Chapter one"};
  PtyTerminal terminal(Build(book).string(), {}, Options());
  ASSERT_TRUE(terminal.WaitForText("Shown in code page 866")) << terminal.Dump();
  terminal.Send(" ");
  ASSERT_TRUE(terminal.WaitForText(book.first_row, 1)) << terminal.Dump();
  terminal.Send("h");
  EXPECT_TRUE(terminal.WaitForText("Книга слов")) << terminal.Dump();
  terminal.Send(" ");
  terminal.Send("q");
  ASSERT_TRUE(terminal.WaitForExit()) << terminal.Dump();
  EXPECT_EQ(terminal.ExitCode(), 0);
}

TEST_F(CodePageTerminal, TheSettingOverridesTheGuessAndABadOneIsRefusedFirst) {
  const fs::path russian = Build(test_support::kCodePageBooks[0]);
  {
    PtyOptions options = Options();
    options.environment.emplace_back("EBOOK_CODEPAGE", "866");
    PtyTerminal terminal(russian.string(), {}, options);
    ASSERT_TRUE(terminal.WaitForText("Глава первая", 1)) << terminal.Dump();
    EXPECT_EQ(terminal.Output().find("Shown in code page"), std::string::npos);
    terminal.Send("q");
    ASSERT_TRUE(terminal.WaitForExit()) << terminal.Dump();
  }
  {
    // In 437 the same bytes are accented Latin letters and signs: "Глава" is "â½áóá".
    PtyOptions options = Options();
    options.environment.emplace_back("EBOOK_CODEPAGE", "437");
    PtyTerminal terminal(russian.string(), {}, options);
    ASSERT_TRUE(terminal.WaitForText("â½áóá", 1)) << terminal.Dump();
    terminal.Send("q");
    ASSERT_TRUE(terminal.WaitForExit()) << terminal.Dump();
  }
  {
    PtyOptions options = Options();
    options.environment.emplace_back("EBOOK_CODEPAGE", "869");
    PtyTerminal terminal(russian.string(), {}, options);
    ASSERT_TRUE(terminal.WaitForExit()) << terminal.Dump();
    EXPECT_EQ(terminal.ExitCode(), 2);
    EXPECT_NE(terminal.Output().find("EBOOK_CODEPAGE must be one of the code pages 437, 737"),
              std::string::npos)
        << terminal.Output();
    EXPECT_FALSE(terminal.AltScreen());
  }
}

}  // namespace
