// A book's source directory: book.toml (the title box, menu, help, commands, the dictionary and
// font files, and one [[chapter]] per chapter) and the UTF-8 text files it names.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "maker/book_source.h"

namespace maker {

constexpr std::string_view kManifestName = "book.toml";

// What reading the sources found besides the book: every file read (so the book is never written
// over one of them) and the warnings for the author, each "FILE:LINE: ..." or "FILE: ...".
struct SourceNotes {
  std::vector<std::filesystem::path> filesRead;
  std::vector<std::string> warnings;
};

// Reads dir/book.toml and every file it names. Throws MakerError "FILE:LINE:COLUMN: ..." for a
// bad manifest or text; a file that cannot be read is named with its book.toml line and why.
BookSource ReadBookDirectory(const std::filesystem::path& dir, SourceNotes* notes = nullptr);

// The manifest text alone; manifest_path is its name in messages and the directory of its
// relative file names.
BookSource ParseManifest(std::string_view toml_text, const std::filesystem::path& manifest_path,
                         SourceNotes* notes = nullptr);

}  // namespace maker
