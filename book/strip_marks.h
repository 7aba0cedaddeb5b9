// The marks of the book's text taken out of a line for printing and plain-text output: where
// the viewer turns a hyperword's bars into spaces, printed text closes up.
#pragma once

#include <string>
#include <string_view>

namespace book {

// A line holding "~|" loses only the tilde of its first "~|" (every other mark stays as it
// stands); any other line loses every bar and every backquote.
std::string StripMarks(std::string_view line);

}  // namespace book
