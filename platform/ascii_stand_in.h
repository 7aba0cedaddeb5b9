// What a terminal that takes no UTF-8 is sent for a character of the code pages: one ASCII
// character that reads as it does (the letter without its accent, a Latin letter for a Greek,
// Cyrillic or Hebrew one, - | + for lines), and the piece of the VT100's line-drawing set that
// draws it, where that set has one.
#pragma once

namespace platform {

// Printable ASCII as it is; a blank for the controls; '?' for a character of no code page.
char AsciiStandIn(char32_t code_point);

// The VT100 line-drawing character ("q" for a horizontal line, "l" for an upper left corner,
// "a" for a shade...) that draws the code point, as terminfo's acsc names them; 0 for none.
// Double and mixed lines are drawn as single ones of the same shape.
char LineDrawingPiece(char32_t code_point);

}  // namespace platform
