// Print Screen and Print All: chapter lines with their marks taken out, sent as plain text with
// CR LF to the printer, each job ended by a form feed. Both do nothing in a chapter that does
// not allow printing; a job that fails is given up with its error in the message bar, and the
// page is drawn again after every job.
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

// Prints every line of the chapter, then the form feed, under a "Printing.. " bar on row 20
// that stays until the printer has taken the job.
void PrintAll(screen::Session& session, const book::ChapterText& text,
              const book::ChapterSettings& settings);

}  // namespace print
