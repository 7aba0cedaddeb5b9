// The book's own screen font: its 256 patterns of 16 scan lines, read from the FontBlock into a
// heap buffer at start, loaded into the adapter's character generator on a VGA, and loaded again
// whenever an outside program may have set the video mode (and with it the built-in font) back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "book/book_state.h"
#include "screen/session.h"

namespace book {

constexpr std::size_t kFontBytes = 4096;  // 256 characters of 16 bytes, character 0 first
constexpr std::uint8_t kFontLines = 16;

// On a VGA: takes book.fontBuffer, reads the FontBlock at book.fontOffset into it (a short read
// is a run-time error), sets book.fontLoaded and applies the font. Any other adapter leaves
// fontLoaded false and reads nothing. Called once, after the start command, when fontOffset is
// not 0.
void LoadScreenFont(screen::Session& session, BookState& book);
// Loads the held font into character generator block 0 with the character height the adapter
// reports now. A height above 16 is not loaded: the patterns hold 16 lines, and reading more
// would run past the buffer.
void ApplyScreenFont(screen::Session& session, const BookState& book);
// Shutdown: gives the buffer back; harmless when none is held.
void ReleaseScreenFont(screen::Session& session, BookState& book);

}  // namespace book
