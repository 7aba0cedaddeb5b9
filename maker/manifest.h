// A book's source directory: book.toml (the title box, menu, help, commands, the dictionary and
// font files, and one [[chapter]] per chapter) and the UTF-8 text files it names.
#pragma once

#include <filesystem>
#include <string_view>

#include "maker/book_source.h"

namespace maker {

constexpr std::string_view kManifestName = "book.toml";

// Reads dir/book.toml and every file it names. Throws MakerError "FILE:LINE:COLUMN: ..." for a
// bad manifest or text, and names the file that cannot be read.
BookSource ReadBookDirectory(const std::filesystem::path& dir);

// The manifest text alone; manifest_path is its name in messages and the directory of its
// relative file names.
BookSource ParseManifest(std::string_view toml_text, const std::filesystem::path& manifest_path);

}  // namespace maker
