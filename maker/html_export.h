// mkbook export --html: a book as a small static site that opens from the disk without a server.
// index.html holds the title box and the chapter menu (a book of one chapter opens on its page,
// as the reader does), chapterNN.html one chapter each, dictionary.html every definition under
// its own anchor, and book.css the book's colours. Pages keep the reader's 80 columns in a
// monospace block; commands are shown as text and never run.
#pragma once

#include <string>
#include <string_view>

#include "maker/book_file.h"
#include "maker/new_files.h"

namespace maker {

NewFiles HtmlSite(const BookView& view);

// The same pages as XHTML documents for an EPUB (index.xhtml, chapterNN.xhtml, dictionary.xhtml,
// book.css): each hyperword a note reference, each definition a note.
NewFiles XhtmlDocuments(const BookView& view);

// A text of the book in its code page as UTF-8 with what HTML and XML would read as markup
// escaped.
std::string EscapedText(std::string_view text, const platform::CodePage& page);

// The book's title as the pages name it, escaped: its first title line that holds text, else
// the first chapter's title.
std::string BookTitleText(const BookView& view);

}  // namespace maker
