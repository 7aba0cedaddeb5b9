// mkbook info: a book's structure in words or as one line of JSON, and every fault found in it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "maker/book_file.h"

namespace maker {

// Several lines, ending with the faults (or "Faults: none").
std::string DescribeBook(const BookView& view, const std::string& file_name);

// True when the book has no fault of any kind: structure, value or checksum.
bool BookSound(const BookView& view);

// One JSON object on one line, ending with a line end (the schema is in docs/manual.md).
std::string BookJson(const BookView& view, const std::string& file_name);

// The object of a file that holds no book ("not-a-book") or cannot be read ("unreadable").
std::string UnusableFileJson(const std::string& file_name, std::optional<std::uint64_t> size,
                             const std::string& kind, const std::string& reason);

}  // namespace maker
