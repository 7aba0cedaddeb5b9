// mkbook export --web: the web reader's page (built beside the viewer) with a book carried in
// it, one self-contained file; without a book, the page that reads a book the reader drops or
// picks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "maker/book_file.h"

namespace maker {

// The page with the book in it, named `file_name` on the reader's drive (its letters, digits
// and . _ ~ - kept, others made _). The viewer in front of the book data, which a browser never
// runs, is carried as a DOS header of the same image size and a gap of zeros the page fills in,
// and the self-check sealed anew; a book whose sum is wrong already is carried whole, so the
// reader warns of it as it would. `code_page` is the one the reader shows it in; none: the one
// the reader guesses from its text, as the bare viewer does. Throws MakerError when the page has
// no place for a book.
std::string WebPage(std::string_view page_template, const std::string& file_name,
                    std::span<const std::uint8_t> book, const BookView& view,
                    const platform::CodePage* code_page = nullptr);
// The page without a book, which reads the books dropped onto it or picked in `code_page`
// (none: each in the code page the reader guesses).
std::string ReaderPage(std::string_view page_template, const platform::CodePage* code_page);

}  // namespace maker
