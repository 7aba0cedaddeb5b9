// Print to Disk: the open chapter written as plain text (marks taken out, CR LF lines, no form
// feed) to a file whose name the reader types; names with wild cards, names that cannot be
// created and the open book itself are refused with a message.
#pragma once

#include <optional>
#include <string>

#include "book/book_state.h"
#include "book/chapter_text.h"
#include "platform/machine.h"
#include "screen/session.h"

namespace print {

// Asks for the name on row 20 and writes the chapter; nothing in a chapter that does not allow
// printing. book_path is the open book's file, which is never written over.
void PrintToDisk(screen::Session& session, const book::ChapterText& text,
                 const book::ChapterSettings& settings, const std::string& book_path);

// The file the chapter goes to, or nothing after showing why the name is refused: an existing
// file is replaced (never through a link: that ends through the error report, as a read-only
// file does); a new name is created by the probe itself, new and never through a link, so
// nothing planted between the check and the write is written through.
std::optional<platform::FileHandle> OpenOutputFile(screen::Session& session,
                                                   const std::string& name,
                                                   const std::string& book_path);

// True, after showing "Wild cards are not supported.", when the name holds "*" or "?".
bool HasWildcards(screen::Session& session, const std::string& name);

}  // namespace print
