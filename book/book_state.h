// The attached book data as read at start: lead-in, header, chapter table, the open chapter's
// settings. Filled by OpenBook and chapter opening.
#pragma once

namespace book {

struct BookState {};  // owned by the book module: filled in with its records

}  // namespace book
