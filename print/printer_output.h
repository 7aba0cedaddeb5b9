// Print Screen and Print All: chapter lines with their marks taken out, sent as plain text with
// CR LF to the printer, each job ended by a form feed. Both do nothing in a chapter that does
// not allow printing.
#pragma once

#include "book/book_state.h"
#include "book/chapter_text.h"
#include "screen/session.h"

namespace print {

// Opens the printer channel; once, at program start.
void OpenPrinterChannel(screen::Session& session);

// Prints lines first to last (nothing between them when first > last), then the form feed.
void PrintScreen(screen::Session& session, const book::ChapterText& text,
                 const book::ChapterSettings& settings, int first, int last);

// Prints every line of the chapter under a "Printing.. " bar on row 20, then the form feed.
void PrintAll(screen::Session& session, const book::ChapterText& text,
              const book::ChapterSettings& settings);

}  // namespace print
