// The main driver: self-check, memory check, bookmarks, the book, its start command and font,
// the chapter or the menu, then the shutdown in its fixed order.
#pragma once

#include <cstddef>

namespace app {

struct Program;

// Smallest largest-free-block of the heap the reader needs at start.
constexpr std::size_t kMinimumFreeBlockBytes = 63000;

void RunBook(Program& program);

}  // namespace app
