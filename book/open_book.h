// Opening the book file and reading its fixed records, reading a chapter's compressed text, and
// the open chapter's buffers that chapter opening takes and gives back.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "book/book_state.h"
#include "screen/session.h"

namespace book {

// Reads the header of the book file at `path` through the run time and sets book.dataOffset
// and book.dataOffsetKnown. A file that is no executable is left for the self-check to judge
// (a damaged header is damage, not "no book"); OpenBook refuses it later.
void FindBookDataOffset(screen::Session& session, BookState& book, const std::string& path);

// Reads the lead-in, the header and the chapter table of the book file at `path` from
// book.dataOffset; for a one-chapter book its entry, made the open chapter as the direct path
// opens one (help colours from its status colours, currentChapter 1), and its compressed text.
// A book claiming 0 or more than 250 chapters is refused with a message (exit code 1), as is a
// file with no executable header in front of its data. A record cut short is run-time error 100.
void OpenBook(screen::Session& session, BookState& book, const std::string& path);

// Takes the 50,000-byte text buffer, reads up to length bytes at offset into it and records how
// many were read (a text cut short by the end of the file is not an error). A length above
// 50,000 is refused with a message (exit code 1).
void ReadChapterData(screen::Session& session, BookState& book, std::uint32_t offset,
                     std::uint16_t length);
// Gives the compressed text buffer back (right after expansion); harmless when none is held.
void ReleaseChapterData(screen::Session& session, BookState& book);

// Takes the 81-byte current entry, copies the entry into it, and copies its settings into
// book.settings.
void TakeCurrentEntry(screen::Session& session, BookState& book,
                      std::span<const std::uint8_t, kEntryBytes> entry);
// Gives the current entry back; harmless when none is held.
void ReleaseCurrentEntry(screen::Session& session, BookState& book);

// Takes the 64,780-byte line array (not cleared: ExpandText writes each line it stores) and sets
// book.text over it.
void TakeLineArray(screen::Session& session, BookState& book);
// Gives the line array back and empties book.text; harmless when none is held.
void ReleaseLineArray(screen::Session& session, BookState& book);

// Shutdown: closes the book file and gives back the header and the chapter table.
void CloseBook(screen::Session& session, BookState& book);

}  // namespace book
