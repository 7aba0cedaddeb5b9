// mkbook info: a book's structure in words, and every fault found in it.
#pragma once

#include <string>

#include "maker/book_file.h"

namespace maker {

// Several lines, ending with the faults (or "Faults: none").
std::string DescribeBook(const BookView& view, const std::string& file_name);

}  // namespace maker
