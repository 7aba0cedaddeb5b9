// mkbook export --epub: a book as an EPUB 3 for e-readers. The chapters are the HTML export's
// pages as XHTML documents (the same rows, 80 columns, emphasis, box drawing), the chapter menu
// is the navigation document in menu order, each hyperword a note reference to its definition
// in the dictionary document, the title box's texts the metadata and the title screen as the
// reader draws it the cover. Commands are shown as text and never run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "maker/book_file.h"
#include "maker/zip_archive.h"

namespace maker {

// modified is the package's dcterms:modified, "YYYY-MM-DDThh:mm:ssZ". cover_png is the title
// screen's picture as a PNG: the cover image, shown on a cover page first (none when empty).
// The identifier is derived from what the documents and the cover hold, so the same book
// always gets the same one.
std::vector<ZipEntry> EpubEntries(const BookView& view, const std::string& modified,
                                  const std::vector<std::uint8_t>& cover_png = {});
// The entries as the EPUB file's bytes.
std::vector<std::uint8_t> EpubBook(const BookView& view, const std::string& modified,
                                   const std::vector<std::uint8_t>& cover_png = {});

}  // namespace maker
