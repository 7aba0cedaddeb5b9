// The frame encoder's control strings for the terminal whose entry was read, from its terminfo
// entry: positions, scrolling, erasing, colours in the DOS order, and the characters of the code
// page in UTF-8; and the console's own strings for taking the terminal and giving it back.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/terminal/frame_encoder.h"

namespace platform::terminal {

// What the console writes itself, around the frames; an empty string is one the terminal lacks.
struct ConsoleCodes {
  std::string enter;  // the alternate screen, where the terminal has one
  std::string leave;
  std::string hide_cursor;
  std::string show_cursor;
  std::string default_colours;
  std::string attributes_off;
  std::string clear;
  std::string erase_line_end;
  std::function<std::string(int row, int column)> move_to;  // 1-based
  bool mouse = false;  // the entry names the xterm mouse's key (kmous)
  int columns = -1;    // the size the entry gives, for a terminal that does not tell its own
  int rows = -1;
};

// Needs the terminal's entry read (SetUpTerminalEntry).
ConsoleCodes ReadConsoleCodes();
// As curses would answer: the entry gives colours and a way to set them.
bool TerminalHasColours();

// The curses colour number (0-7) of a DOS colour's hue (DOS 1 is blue, curses' 1 is red).
int CursesColour(int dos_colour);

// How the terminal takes characters: UTF-8 in a UTF-8 locale; in any other, ASCII, the boxes
// drawn from the terminal's line-drawing set where its entry has one (acsc, smacs, rmacs). No
// byte from 0x80 to 0x9F is ever sent: on a terminal of 8-bit characters those are controls.
struct TerminalCharset {
  bool utf8 = true;
  std::string enable;  // enacs: sent when the terminal is taken, readies the line-drawing set
  std::string on;      // smacs, rmacs
  std::string off;
  std::array<char, 128> pieces{};  // a VT100 line-drawing character to the terminal's; 0: none
};
// Needs the terminal's entry read.
TerminalCharset ReadTerminalCharset(bool utf8_locale);

// Needs the terminal's entry read. `newline_returns`:
// the line discipline adds a return to every new line. `colours`: false reads none, as for a
// terminal without them.
TerminalCodes ReadTerminalCodes(bool newline_returns, bool colours, const CodePage& code_page,
                                const TerminalCharset& charset);
// The characters of a code page as the terminal takes them.
Glyphs TerminalGlyphs(const CodePage& code_page, const TerminalCharset& charset);
// A text in a code page as the terminal's normal screen takes it (the end's message).
std::string TerminalText(const CodePage& code_page, std::string_view text,
                         const TerminalCharset& charset);

}  // namespace platform::terminal
