// Writing a book's sources back: book.toml, one UTF-8 text per chapter, the dictionary source and
// the font, so that building them again gives the same texts.
#pragma once

#include <filesystem>
#include <string>

#include "maker/book_file.h"

namespace maker {

// The manifest for view, naming the files UnpackBook writes.
std::string ManifestText(const BookView& view);

// Writes the sources into dir (created when missing). Refuses, before writing anything, when any
// file it would write already exists, so no author's file is overwritten.
void UnpackBook(const BookView& view, const std::filesystem::path& dir);

}  // namespace maker
