// The code page guess on short texts of several languages, written here in UTF-8 and stored in
// the code page their authors' PCs had, and the matching rule of every search in those code
// pages.
#include "book/code_page_guess.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/code_page.h"
#include "viewer/find.h"

namespace {

// UTF-8 text in a code page's bytes (each character is in it).
std::string Encoded(std::u32string_view text, int code_page) {
  const platform::CodePage& page = *platform::FindCodePage(code_page);
  std::string bytes;
  for (char32_t c : text) bytes += static_cast<char>(page.FromUnicode(c).value());
  return bytes;
}

TEST(CodePageGuess, NamesTheCodePageOfTextsInSeveralLanguages) {
  struct Case {
    std::u32string_view text;
    int stored_in;
    int guessed;  // 0: undecided
    bool confident;
  };
  const Case cases[] = {
      {U"Пушкин родился в Москве. Мороз и солнце; день чудесный! Ещё ты дремлешь, друг "
       U"прелестный.",
       866, 866, true},
      {U"Сербия и Македония: њива, љубав, ђак, ћерка, џеп и јабука.", 855, 855, true},
      {U"Η Ελλάδα είναι χώρα της νοτιοανατολικής Ευρώπης, στο νότιο άκρο της Βαλκανικής "
       U"χερσονήσου.",
       737, 737, true},
      {U"Příliš žluťoučký kůň úpěl ďábelské ódy. Čeština používá háčky a čárky.", 852, 852,
       true},
      {U"Zażółć gęślą jaźń. Pchnąć w tę łódź jeża lub ośm skrzyń fig.", 852, 852, true},
      {U"שלום עולם, זהו ספר בעברית שנכתב בדוס.", 862, 862, true},
      // Western texts whose letters 437 has show the same in it: 437 keeps them.
      {U"Le garçon a mangé une crème brûlée à Noël; Müller läuft über die Straße.", 437, 437,
       false},
      {U"╔══════╗ ║ Menu ║ ╚══════╝ ░▒▓█", 437, 437, false},
      {U"Plain ASCII, nothing above 127.", 437, 0, false},
  };
  for (const Case& c : cases) {
    book::ByteCounts counts;
    counts.Add(Encoded(c.text, c.stored_in));
    const book::CodePageGuess guess = book::GuessCodePage(counts);
    SCOPED_TRACE(c.stored_in);
    EXPECT_EQ(guess.page ? guess.page->number() : 0, c.guessed);
    EXPECT_EQ(guess.confident, c.confident);
  }
}

TEST(CodePageGuess, AFewUpperCharactersAreNoConfidentGuess) {
  book::ByteCounts counts;
  counts.Add(Encoded(U"Мир", 866));  // 3 letters in a page of English
  counts.Add(std::string(2000, 'e'));
  EXPECT_FALSE(book::GuessCodePage(counts).confident);
}

TEST(TextMatcher, ComparesByTheCodePagesLetters) {
  struct Case {
    std::u32string_view line, wanted;
    int code_page;
    std::size_t at;
  };
  constexpr std::size_t kNone = std::string_view::npos;
  const Case cases[] = {
      {U"Война и мир", U"МИР", 866, 8},
      {U"ВОЙНА И МИР", U"война", 866, 0},
      {U"Ёлка", U"ёЛКА", 866, 0},
      {U"ΟΔΥΣΣΕΙΑ", U"οδυσσεια", 737, 0},
      {U"Σοφία", U"ΣΟΦΊΑ", 737, 0},
      {U"ΤΈΛΟΣ", U"τέλος", 737, 0},  // final sigma finds the capital
      {U"Řeka Vltava", U"řEKA", 852, 0},
      {U"Café CRÉME", U"créme", 437, kNone},  // 437 folds a to z only, as it always has
      {U"Café CRÉME", U"cAFé", 437, 0},
      {U"abc", U"abcd", 866, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code_page);
    const viewer::TextMatcher matcher(Encoded(c.wanted, c.code_page),
                                      *platform::FindCodePage(c.code_page));
    EXPECT_EQ(matcher.Find(Encoded(c.line, c.code_page)), c.at);
  }
}

}  // namespace
