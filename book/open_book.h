// Opening the book file and reading its fixed records, reading a chapter's compressed text, and
// the open chapter's buffers that chapter opening takes and gives back.
#pragma once

#include <cstdint>
#include <span>

#include "book/book_state.h"

namespace app {
struct Program;
}

namespace book {

// Reads the lead-in, the header and the chapter table; for a one-chapter book its entry, made
// the open chapter as the direct path opens one (help colours from its status colours,
// CurrentChapter 1), and its compressed text. A book claiming 0 or more than 250 chapters is
// refused with a message (exit code 1), as is a file with no executable header in front of its
// data. A record cut short is run-time error 100.
void OpenBook(app::Program& program);

// Takes the 50,000-byte text buffer, reads up to length bytes at offset into it and records how
// many were read (a text cut short by the end of the file is not an error). A length above
// 50,000 is refused with a message (exit code 1).
void ReadChapterData(app::Program& program, std::uint32_t offset, std::uint16_t length);
// Gives the compressed text buffer back (right after expansion); harmless when none is held.
void ReleaseChapterData(app::Program& program);

// Takes the 81-byte current entry, copies the entry into it, and copies its settings into
// book.settings; clears EmphasisOn and sets CurrentForeground to the chapter's textFg.
void TakeCurrentEntry(app::Program& program, std::span<const std::uint8_t, kEntryBytes> entry);
// Gives the current entry back; harmless when none is held.
void ReleaseCurrentEntry(app::Program& program);

// Takes the 64,780-byte line array zero-filled and sets book.text over it.
void TakeLineArray(app::Program& program);
// Gives the line array back and empties book.text; harmless when none is held.
void ReleaseLineArray(app::Program& program);

// Shutdown: closes the book file and gives back the header and the chapter table.
void CloseBook(app::Program& program);

}  // namespace book
