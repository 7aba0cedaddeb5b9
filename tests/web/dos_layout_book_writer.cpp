// Writes a book as a book maker for DOS might have laid it out, behind a DOS executable header,
// for the web reader's tests: the reader page opens books published for DOS as it opens its own.
//
//   dos_layout_book_writer FILE
#include <cstdio>
#include <fstream>

#include "maker/dictionary_source.h"
#include "support/dos_layout_book.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  maker::BookSource source;
  source.titleLines = {"Tales Of The Old Network", "", "published for DOS"};
  source.AddChapter("The modem", {"The |modem| sang at night.", "Zero errors, quite exact."});
  source.AddChapter("The bulletin board", {"Twelve callers a day."});
  source.dictionary =
      maker::CompileDictionary("@ modem\nA box that whistles down the line.\n", "dictionary.txt");
  const std::vector<std::uint8_t> bytes = test_support::DosLayoutBook(source);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
