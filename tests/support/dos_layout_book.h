// A book laid out as another book maker for DOS might have laid it out, from the same sources:
// the blocks in another order with filler between them, the dictionary's index behind its
// definitions, and every text encoded with a code table of its own choosing rather than the one
// mkbook would choose. What unpack and info must read as well as they read our own books.
#pragma once

#include <cstdint>
#include <vector>

#include "maker/book_source.h"

namespace test_support {

// Behind the MZ stub: the lead-in and header (or the one chapter's entry), the dictionary
// (definitions, then index), filler, the font, the chapter table, then the chapter texts last
// to first; sealed with the checksum.
std::vector<std::uint8_t> DosLayoutBook(const maker::BookSource& source);

}  // namespace test_support
