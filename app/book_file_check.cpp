// The refusals are said here rather than by the self-check, whose warning speaks of damage and
// viruses.
#include "app/book_file_check.h"

#include <algorithm>
#include <vector>

namespace app {

// Classifies a file by where its executable image ends and, failing that, by its first bytes, then
// words the refusal that callers print unless it is empty.
Carried WhatFileCarries(const book::ReadAt& read_at, std::uint64_t size, bool own_file) {
  if (const auto offset = book::DataOffsetOfFile(read_at, size)) {
    // An image ending exactly at the file's end has nothing behind it: offset 5000 in a 5000-byte
    // file gives Nothing, 4999 gives Book.
    return *offset < size ? Carried::Book : Carried::Nothing;
  }
  // Capped at the file size because read_at fails on a short read; a 10-byte file gets a 10-byte
  // head.
  std::vector<std::uint8_t> head(std::min<std::uint64_t>(size, 64));
  return own_file || (read_at(0, head) && book::IsExecutableHeader(head)) ? Carried::DamagedHeader
                                                                          : Carried::Nothing;
}

std::string RefusalOf(Carried carried, const std::string& name) {
  switch (carried) {
    case Carried::Book:
      return {};
    case Carried::Nothing:
      return name + " holds no book (neither one made by mkbook nor a DOS book)";
    case Carried::DamagedHeader:
      return name +
             ": This book is damaged: its executable header describes more than the file holds "
             "(cut short, or changed in copying)";
  }
  // Reached only by a value outside the enumeration, as each enumerator returns above.
  return {};
}

}  // namespace app
