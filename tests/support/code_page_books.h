// Three small books by authors outside the United States, written here in UTF-8 as their authors
// would write them today and built with the code page of their DOS PCs: a Russian one (866), a
// Greek one (737) and a Czech one (852). Each has a hyperword its dictionary defines, and none
// holds the character its code page stores as 234, the line end.
#pragma once

#include <array>
#include <string>

namespace test_support {

struct CodePageBook {
  int code_page;
  const char* title;     // the menu line of its one chapter
  const char* chapter;   // chapter01.txt, UTF-8
  const char* word;      // the hyperword, as the dictionary names it
  const char* definition;
  const char* first_row;  // what the reader shows on the first row of the page
};

// Thirty lines between the first page and the last line, so that a find there moves the page.
#define kFiller                                                                              \
  ".\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n.\n"

inline constexpr std::array<CodePageBook, 3> kCodePageBooks = {{
    {866, "Война и мир",
     "`Глава первая`\n"
     "Ну, князь, Генуя и Лукка стали не больше, как поместья фамилии Бонапарте.\n"
     "Ёлки-палки, щи да каша: |словарь| Пушкина.\n"
     kFiller
     "╔═══╗ Жёлтый ЧАЙ ╚═══╝\n",
     "словарь", "Книга слов.", "Глава первая"},
    {737, "Η Οδύσσεια",
     "`Ραψωδία πρώτη`\n"
     "Τον άνδρα μου πες, Μούσα, τον πολύτροπο, που τόσο περιπλανήθηκε.\n"
     "Ο |Οδυσσέας| γύρισε στην Ιθάκη· ΤΈΛΟΣ του ταξιδιού.\n"
     kFiller
     "╔═══╗ ΣΟΦΊΑ και σοφία ╚═══╝\n",
     "Οδυσσέας", "Ο βασιλιάς της Ιθάκης.", "Ραψωδία πρώτη"},
    {852, "Babička",
     "`První kapitola`\n"
     "Příliš žluťoučký kůň úpěl ďábelské ódy; Řeka teče pod mostem.\n"
     "Babička měla |vnoučata| a zahrádku s růžemi.\n"
     kFiller
     "╔═══╗ ŠÍPKOVÁ Růženka ╚═══╝\n",
     "vnoučata", "Děti dětí.", "První kapitola"},
}};

#undef kFiller

// book.toml of the book: its code page, its one chapter and its dictionary.
inline std::string CodePageBookManifest(const CodePageBook& book) {
  return "codepage = " + std::to_string(book.code_page) +
         "\ndictionary = \"dictionary.txt\"\n\n[[chapter]]\ntitle = \"" + book.title +
         "\"\nfile = \"chapter01.txt\"\n";
}

inline std::string CodePageBookDictionary(const CodePageBook& book) {
  return std::string("@ ") + book.word + "\n" + book.definition + "\n";
}

}  // namespace test_support
