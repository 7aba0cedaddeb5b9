// Texts from outside (a file name, a value from a manifest, a program's name) as a message
// shows them: a control character in them would otherwise act on the terminal the message
// reaches (ESC ] 0 ; ... BEL sets its title, ESC [ 2 J clears it).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Every control character (0x00-0x1F, DEL, and U+0080-U+009F), and every byte that is not part
// of well-formed UTF-8, as the escape a shell's $'...' reads back: \e, \a, \b, \t, \n, \v, \f,
// \r, else \xHH for each byte. Printable UTF-8 stays as it is. Its result is printable ASCII
// and printable UTF-8 alone, so escaping it again changes nothing.
std::string VisibleText(std::string_view text);

// As VisibleText, each line end kept: for a message of several lines.
std::string VisibleLines(std::string_view text);

// Every byte from 0x80 up as \xHH: for a message written where the locale is not UTF-8, in
// which the bytes of UTF-8 characters would be read as 8-bit characters, 0x80-0x9F of them
// controls.
std::string AsciiEscaped(std::string_view text);

}  // namespace platform
