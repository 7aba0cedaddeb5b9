// Terminfo strings through tigetstr, tiparm and tputs, made into the encoder's and the console's
// codes.
#include "platform/terminal/terminal_codes.h"

#include <curses.h>

#include <string>
#include <utility>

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

// Each character in UTF-8, whatever the locale says: the glyphs are always drawn as Unicode.
std::string Glyph(const CodePage& code_page, std::uint8_t character) {
  char32_t glyph = code_page.ToUnicode(character);
  if (glyph < 0x20) glyph = U' ';
  std::string bytes;
  AppendUtf8(bytes, glyph);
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

std::array<std::string, 256> TerminalGlyphs(const CodePage& code_page) {
  std::array<std::string, 256> glyphs;
  for (int c = 0; c < 256; ++c)
    glyphs[static_cast<std::size_t>(c)] = Glyph(code_page, static_cast<std::uint8_t>(c));
  return glyphs;
}

TerminalCodes ReadTerminalCodes(bool newline_returns, bool colours, const CodePage& code_page) {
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
  codes.glyphs = TerminalGlyphs(code_page);
  return codes;
}

}  // namespace platform::terminal
