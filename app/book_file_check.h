// What a file holds behind its executable image, told before the reader takes the screen, so
// the bare viewer (in a terminal, a window or a browser page) refuses what is no book in the
// same words everywhere.
#pragma once

#include <cstdint>
#include <string>

#include "book/book_data_offset.h"

namespace app {

enum class Carried : std::uint8_t {
  Book,
  Nothing,        // no executable, or one with nothing behind it
  DamagedHeader,  // an executable header that describes more than the file holds
};

// own_file: the program's own file, an executable whatever its first bytes say now, where
// finding no image can only mean damage.
Carried WhatFileCarries(const book::ReadAt& read_at, std::uint64_t size, bool own_file);

// Why the bare viewer does not read the file called `name`; empty for a book.
std::string RefusalOf(Carried carried, const std::string& name);

}  // namespace app
