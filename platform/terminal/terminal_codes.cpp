// Terminfo strings through tigetstr, tiparm and tputs, made into the encoder's and the console's
// codes.
#include "platform/terminal/terminal_codes.h"

#include <curses.h>

#include <string>
#include <utility>

#include "platform/ascii_stand_in.h"
#include "platform/cp437.h"
#include "platform/terminal/terminal_capabilities.h"

namespace platform::terminal {
namespace {

std::string Capability(const char* name) {
  const char* text = tigetstr(name);
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return {};
  return text;
}

// A capability without parameters, its padding done.
std::string Plain(const char* name) {
  const std::string text = Capability(name);
  return text.empty() ? text : TerminfoBytes(text.c_str(), 1);
}

bool Flag(const char* name) { return tigetflag(name) > 0; }

// A capability with its parameters, its padding done by tputs.
std::string Expanded(const std::string& capability, int first, int second = 0,
                     int lines_affected = 1) {
  const char* text = tiparm(capability.c_str(), first, second);
  return text == nullptr ? std::string() : TerminfoBytes(text, lines_affected);
}

// A capability of one parameter: the value given is shifted by `offset` (terminfo counts
// positions from 0); `single` is the shorter form for a value of 1, if the terminal has one.
// `counts_lines`: the value is a number of lines, by which proportional padding grows.
std::function<std::string(int)> WithParameter(const char* name, int offset,
                                              const char* single = nullptr,
                                              bool counts_lines = false) {
  const std::string capability = Capability(name);
  const std::string one = single == nullptr ? std::string() : Plain(single);
  if (capability.empty() && one.empty()) return {};
  return [capability, one, offset, counts_lines](int value) {
    const std::string general =
        capability.empty() ? std::string()
                           : Expanded(capability, value + offset, 0, counts_lines ? value : 1);
    if (value == 1 && !one.empty() && (general.empty() || one.size() <= general.size())) return one;
    if (!general.empty()) return general;
    std::string repeated;  // only the single form: repeated
    for (int i = 0; i < value; ++i) repeated += one;
    return repeated;
  };
}

// A character in UTF-8, or in ASCII as its stand-in.
std::string Character(char32_t code_point, const TerminalCharset& charset) {
  if (!charset.utf8) return std::string(1, AsciiStandIn(code_point));
  if (code_point < 0x20) code_point = U' ';
  std::string bytes;
  AppendUtf8(bytes, code_point);
  return bytes;
}

// As curses answers has_colors(): colour and pair counts given, and a way to set them.
bool HasColours() {
  const bool settable = (!Capability("setaf").empty() && !Capability("setab").empty()) ||
                        (!Capability("setf").empty() && !Capability("setb").empty()) ||
                        !Capability("scp").empty();
  return tigetnum("colors") >= 0 && tigetnum("pairs") >= 0 && settable;
}

}  // namespace

bool TerminalHasColours() { return HasColours(); }

ConsoleCodes ReadConsoleCodes() {
  ConsoleCodes codes;
  codes.enter = Plain("smcup");
  codes.leave = Plain("rmcup");
  codes.hide_cursor = Plain("civis");
  codes.show_cursor = Plain("cnorm");
  codes.default_colours = Plain("op");
  codes.attributes_off = Plain("sgr0");
  codes.clear = Plain("clear");
  codes.erase_line_end = Plain("el");
  const std::string cup = Capability("cup");
  codes.move_to = [cup](int row, int column) { return Expanded(cup, row - 1, column - 1); };
  codes.mouse = !Capability("kmous").empty();
  codes.columns = tigetnum("cols");
  codes.rows = tigetnum("lines");
  return codes;
}

int CursesColour(int dos_colour) {
  static constexpr int kCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                     COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return kCurses[dos_colour & 7];
}

TerminalCharset ReadTerminalCharset(bool utf8_locale) {
  TerminalCharset charset;
  charset.utf8 = utf8_locale;
  if (utf8_locale) return charset;
  // Pairs of a VT100 character and the terminal's; a terminal's that is a control (the Linux
  // console's arrows) or past 7 bits where 0x80-0x9F are controls is left out.
  const std::string acsc = Capability("acsc");
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
    const auto vt100 = static_cast<unsigned char>(acsc[i]);
    const auto own = static_cast<unsigned char>(acsc[i + 1]);
    if (vt100 < 0x80 && ((own >= 0x20 && own < 0x7f) || own >= 0xa0))
      charset.pieces[vt100] = static_cast<char>(own);
  }
  charset.enable = Plain("enacs");
  charset.on = Plain("smacs");
  charset.off = Plain("rmacs");
  return charset;
}

Glyphs TerminalGlyphs(const CodePage& code_page, const TerminalCharset& charset) {
  Glyphs glyphs;
  for (std::size_t c = 0; c < 256; ++c) {
    const char32_t code_point = code_page.ToUnicode(static_cast<std::uint8_t>(c));
    const char piece = charset.utf8 ? 0 : LineDrawingPiece(code_point);
    const char own = piece != 0 ? charset.pieces[static_cast<unsigned char>(piece)] : 0;
    // A set that is switched to must be switched back; without smacs it is always there.
    const bool switched = !charset.on.empty();
    if (own != 0 && (!switched || !charset.off.empty())) {
      glyphs.bytes[c] = std::string(1, own);
      glyphs.line_drawing[c] = switched;
    } else {
      glyphs.bytes[c] = Character(code_point, charset);
    }
  }
  return glyphs;
}

std::string TerminalText(const CodePage& code_page, std::string_view text,
                         const TerminalCharset& charset) {
  if (charset.utf8) return code_page.ToUtf8(text);
  std::string ascii;
  for (const char c : text)
    ascii += AsciiStandIn(code_page.ToUnicode(static_cast<std::uint8_t>(c)));
  return ascii;
}

TerminalCodes ReadTerminalCodes(bool newline_returns, bool colours, const CodePage& code_page,
                                const TerminalCharset& charset) {
  TerminalCodes codes;
  const std::string cup = Capability("cup");
  if (!cup.empty()) {
    codes.move_to = [cup](int row, int column) { return Expanded(cup, row - 1, column - 1); };
  }
  codes.column_to = WithParameter("hpa", -1);
  codes.row_to = WithParameter("vpa", -1);
  codes.right = WithParameter("cuf", 0, "cuf1");
  codes.insert_lines = WithParameter("il", 0, "il1", true);
  codes.delete_lines = WithParameter("dl", 0, "dl1", true);
  codes.carriage_return = Plain("cr");
  codes.newline = newline_returns ? "\n" : codes.carriage_return + "\n";
  codes.home = Plain("home");
  codes.clear = Plain("clear");
  codes.erase_line_end = Plain("el");
  codes.attributes_off = Plain("sgr0");
  codes.bold = Plain("bold");
  codes.underline = Plain("smul");
  codes.reverse = Plain("rev");
  if (colours && HasColours()) {
    // setaf takes the ANSI order, setf the DOS one.
    const std::string setaf = Capability("setaf"), setab = Capability("setab");
    const std::string setf = Capability("setf"), setb = Capability("setb");
    const bool ansi = !setaf.empty() && !setab.empty();
    if (ansi || (!setf.empty() && !setb.empty())) {
      codes.bright_foregrounds = tigetnum("colors") >= 16;
      for (int dos = 0; dos < 16; ++dos) {
        const int bright = codes.bright_foregrounds && dos >= 8 ? 8 : 0;
        codes.foreground[static_cast<std::size_t>(dos)] =
            ansi ? Expanded(setaf, CursesColour(dos) + bright) : Expanded(setf, (dos & 7) + bright);
      }
      for (int dos = 0; dos < 8; ++dos) {
        codes.background[static_cast<std::size_t>(dos)] =
            ansi ? Expanded(setab, CursesColour(dos)) : Expanded(setb, dos);
      }
    }
  }
  codes.back_colour_erase = Flag("bce");
  codes.last_cell_scrolls = Flag("am") && !Flag("xenl");
  codes.glyphs = TerminalGlyphs(code_page, charset);
  if (!charset.utf8 && !charset.off.empty()) {
    codes.line_drawing_on = charset.on;
    codes.line_drawing_off = charset.off;
  }
  return codes;
}

}  // namespace platform::terminal
