// Which code page a book's text is in, guessed from its bytes: the format records none, and a
// book shows right only in the code page of the PC it was written on. The upper 128 characters
// tell them apart: a text's letters fill the places where its code page keeps its letters, and
// the same bytes read in another code page are symbols and letters of another script.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "book/book_state.h"
#include "platform/code_page.h"
#include "screen/session.h"

namespace book {

// How often each byte occurs in the texts looked at, and how often an upper character outside
// the line pieces (176 to 223 in most code pages) stands beside another or beside a letter a to z.
struct ByteCounts {
  std::array<std::uint32_t, 256> of{};
  // Of those, the ones with no such upper character on either side: a character on its own.
  std::array<std::uint32_t, 256> alone{};
  std::uint32_t upper_pairs = 0;
  std::uint32_t mixed_pairs = 0;
  void Add(std::string_view text);
  std::uint32_t UpperHalf() const;  // bytes 128 to 255
};

struct CodePageGuess {
  const platform::CodePage* page = nullptr;  // nothing: undecided (no upper characters at all)
  // Another code page than 437 stands well clear of it on enough upper characters to act on.
  bool confident = false;
};

// The model, one per code page from its own table: each upper character of a code page is
// expected often (a small letter of the code page's script: Latin, Greek, Cyrillic or Hebrew;
// score 2), less often (a capital, 1), as often in every code page (a line or block piece, or the
// no-break blank, 0) or rarely (anything else: symbols, and letters of another script such as
// 437's Greek mathematical letters; -2). Greek, Cyrillic and Hebrew words are made of upper
// characters alone, Latin words hold an accented letter here and there: so in a Greek, Cyrillic
// or Hebrew code page a letter on its own counts 0 and each upper character beside a to z costs
// 2, and in a Latin one each pair of upper characters side by side costs 2. A text's score in a
// code page is the sum; the highest wins and 437 wins a tie. The guess is confident when it is
// not 437, the text has at least 16 upper bytes, and it beats 437 by a quarter of them; without
// a confident winner the guess is 437, the code page of most DOS books.
CodePageGuess GuessCodePage(const ByteCounts& counts);

// The bytes the reader looks at for its guess: the title box, the menu items, and the text of up
// to the first 8 chapters, then the dictionary's words and the definitions of its first 16 words,
// until 4,000 upper characters are seen; texts only while the heap has room for their buffers.
// The open chapter of a one-chapter book stays as OpenBook left it.
ByteCounts SampleBookBytes(screen::Session& session, BookState& book);

}  // namespace book
