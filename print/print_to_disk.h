// Print to Disk: the open chapter written as plain text (marks taken out, CR LF lines, no form
// feed) to a file whose name the reader types; names with wild cards or that cannot be created
// are refused with a message.
#pragma once

#include <string>

#include "book/book_state.h"
#include "book/chapter_text.h"
#include "screen/session.h"

namespace print {

// Asks for the name on row 20 and writes the chapter; nothing in a chapter that does not allow
// printing.
void PrintToDisk(screen::Session& session, const book::ChapterText& text,
                 const book::ChapterSettings& settings);

// True when the name may be used: it exists (it will be replaced), or a probe could create it
// (the probe file is deleted again). Shows why a name is refused.
bool CheckFileName(screen::Session& session, const std::string& name);

// True, after showing "Wild cards are not supported.", when the name holds "*" or "?".
bool HasWildcards(screen::Session& session, const std::string& name);

}  // namespace print
