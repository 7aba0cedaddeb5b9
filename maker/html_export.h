// mkbook export --html: a book as a small static site that opens from the disk without a server.
// index.html holds the title box and the chapter menu (a book of one chapter opens on its page,
// as the reader does), chapterNN.html one chapter each, dictionary.html every definition under
// its own anchor, and book.css the book's colours. Pages keep the reader's 80 columns in a
// monospace block; commands are shown as text and never run.
#pragma once

#include "maker/book_file.h"
#include "maker/new_files.h"

namespace maker {

NewFiles HtmlSite(const BookView& view);

}  // namespace maker
