// Traps in a chapter's text that build without error but show otherwise than the author meant.
#pragma once

#include <string>
#include <vector>

namespace maker {

// "FILE:LINE:COLUMN: ..." (or "FILE:LINE: ...") for each trap in lines (code page 437): a first
// line that makes a command chapter, a lone bar, an empty "||", a hyperword too long to be one,
// and a hyperword that dictionary_words (nullptr: the book has no dictionary) lacks.
std::vector<std::string> ChapterWarnings(const std::vector<std::string>& lines,
                                         const std::string& file_name,
                                         const std::vector<std::string>* dictionary_words);

}  // namespace maker
