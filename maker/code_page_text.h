// Authors write UTF-8; books hold a DOS code page (437 unless book.toml names another).
// Conversion both ways, with the file, line and column of any character the book cannot hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maker/error_list.h"
#include "platform/code_page.h"

namespace maker {

// A UTF-8 text file as lines in the code page. Lines end with LF or CR LF; a last line without a
// line end counts; a leading byte-order mark is skipped; tabs become blanks to the next multiple
// of 8. A character the code page lacks, the one whose code is 234 (the book's line end: Ω in
// 437, ъ in 866, Ж in 855) and invalid UTF-8 are errors "FILE:LINE:COLUMN: ...": added to errors (the character taken as "?") when
// given, else every one of the text thrown at once.
std::vector<std::string> Utf8ToCodePageLines(
    std::string_view utf8, const std::string& file_name, ErrorList* errors = nullptr,
    const platform::CodePage& code_page = platform::CodePage437());

// One UTF-8 text (a title, a command) in the code page; where names its place for messages
// ("book.toml:3:9"). Line ends are not allowed here.
std::string Utf8ToCodePage(std::string_view utf8, const std::string& where,
                           const platform::CodePage& code_page = platform::CodePage437());

// Lines in the code page as a UTF-8 text file, each line ended by LF. Character 0 is written as
// U+0000 (the table would give a blank), so reading the file back gives the same bytes.
std::string CodePageLinesToUtf8(const std::vector<std::string>& lines,
                                const platform::CodePage& code_page = platform::CodePage437());

}  // namespace maker
