// Authors write UTF-8; books hold code page 437. Conversion both ways, with the file, line and
// column of any character the book cannot hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maker/error_list.h"

namespace maker {

// A UTF-8 text file as code page 437 lines. Lines end with LF or CR LF; a last line without a
// line end counts; a leading byte-order mark is skipped; tabs become blanks to the next multiple
// of 8. A character without a code page 437 form, 234 (Ω, the book's line end) and invalid
// UTF-8 are errors "FILE:LINE:COLUMN: ...": added to errors (the character taken as "?") when
// given, else every one of the text thrown at once.
std::vector<std::string> Utf8ToCp437Lines(std::string_view utf8, const std::string& file_name,
                                          ErrorList* errors = nullptr);

// One UTF-8 text (a title, a command) as code page 437; where names its place for messages
// ("book.toml:3:9"). Line ends are not allowed here.
std::string Utf8ToCp437(std::string_view utf8, const std::string& where);

// The next code point of a UTF-8 text at `at`, advancing it; nothing for a malformed sequence
// (an overlong form, a surrogate, a value past Unicode; at then points at the offending byte).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at);

// Code page 437 lines as a UTF-8 text file, each line ended by LF. Character 0 is written as
// U+0000 (the table would give a blank), so reading the file back gives the same bytes.
std::string Cp437LinesToUtf8(const std::vector<std::string>& lines);

}  // namespace maker
