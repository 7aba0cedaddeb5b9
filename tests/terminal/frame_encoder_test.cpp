// The frame encoder's bytes on a real terminal emulator (libvterm): after every frame of a
// reading session (pages, scrolls, a window over the page, every colour and character, a blank
// screen, the cursor), the terminal shows exactly what a plain cell-by-cell repaint shows, for
// terminals with and without colours, erasing in colour, line insertion, and for larger ones,
// where the screen is centred in a margin of the terminal's default colours.
#include "platform/terminal/frame_encoder.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

using platform::Cell;
using platform::TextMemory;
using platform::terminal::FrameEncoder;
using platform::terminal::MonochromeLookOf;
using platform::terminal::TerminalCodes;

// How a terminal shows the 16 DOS foregrounds: Sixteen has codes 90-97 for the bright half,
// EightWithBold adds bold to 30-37, and None falls back on bold, underline and reverse.
enum class Colours { Sixteen, EightWithBold, None };

// The defaults describe a fully able 80 x 25 terminal, so a case names only what differs. Cases
// fill the fields by position, so reordering them would silently change what the cases mean.
struct Kind {
  const char* name;
  Colours colours = Colours::Sixteen;
  bool back_colour_erase = true;
  bool moves_rows = true;  // insert and delete line, row and column addressing
  int columns = 80;
  int rows = 25;
};

// DOS counts blue as 1 and red as 4, ANSI the other way round, so those two bits are swapped: DOS
// 1 (blue) gives 4, DOS 6 (brown) gives 3, while 2 and 5 stay.
constexpr int kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string Csi(const std::string& body) { return "\x1b[" + body; }

// The SGR of an attribute from a reset, as a plain repaint sends it.
std::string PlainSgr(Colours colours, std::uint8_t attribute) {
  // The top bit of the attribute is masked out of the background, so 0x9f looks the same as 0x1f
  // here.
  const int foreground = attribute & 0x0f, background = (attribute >> 4) & 7;
  std::string sgr = "0";
  if (colours == Colours::None) {
    // The look comes from the same function the platform code offers, so the repaint does not
    // judge whether that look is a good choice; the MonochromeLook test below does that.
    const auto look = MonochromeLookOf(attribute);
    if (look.bold) sgr += ";1";
    if (look.underline) sgr += ";4";
    if (look.reverse) sgr += ";7";
  } else {
    if (colours == Colours::EightWithBold && foreground >= 8) sgr += ";1";
    const int hue = kAnsiOfDos[foreground & 7];
    // For 0x1e (foreground 14, background 1) the hue is 3: Sixteen gives "0;93;44" and
    // EightWithBold "0;1;33;44".
    sgr +=
        ";" + std::to_string(colours == Colours::Sixteen && foreground >= 8 ? 90 + hue : 30 + hue);
    sgr += ";" + std::to_string(40 + kAnsiOfDos[background]);
  }
  return Csi(sgr + "m");
}

TerminalCodes CodesOf(const Kind& kind) {
  TerminalCodes codes;
  codes.move_to = [](int row, int column) {
    return Csi(std::to_string(row) + ";" + std::to_string(column) + "H");
  };
  // Without moves_rows these five entries stay as TerminalCodes leaves them, which makes the
  // encoder manage with move_to, carriage return, newline and home.
  if (kind.moves_rows) {
    codes.column_to = [](int column) { return Csi(std::to_string(column) + "G"); };
    codes.row_to = [](int row) { return Csi(std::to_string(row) + "d"); };
    codes.right = [](int n) { return Csi(std::to_string(n) + "C"); };
    codes.insert_lines = [](int n) { return n == 1 ? Csi("L") : Csi(std::to_string(n) + "L"); };
    codes.delete_lines = [](int n) { return n == 1 ? Csi("M") : Csi(std::to_string(n) + "M"); };
  }
  codes.carriage_return = "\r";
  // A bare line feed keeps the column, so the carriage return is part of the code.
  codes.newline = "\r\n";
  codes.home = Csi("H");
  // Erasing the screen does not move the cursor, hence the home before it.
  codes.clear = Csi("H") + Csi("2J");
  codes.erase_line_end = Csi("K");
  codes.attributes_off = Csi("m");
  codes.bold = Csi("1m");
  codes.underline = Csi("4m");
  codes.reverse = Csi("7m");
  if (kind.colours != Colours::None) {
    // When this is false, foregrounds 8 to 15 repeat the codes of 0 to 7, and only bold can tell a
    // bright colour from its dark one.
    codes.bright_foregrounds = kind.colours == Colours::Sixteen;
    for (int dos = 0; dos < 16; ++dos) {
      const int hue = kAnsiOfDos[dos & 7];
      const bool bright = codes.bright_foregrounds && dos >= 8;
      codes.foreground[static_cast<std::size_t>(dos)] =
          Csi(std::to_string(bright ? 90 + hue : 30 + hue) + "m");
    }
    for (int dos = 0; dos < 8; ++dos) {
      codes.background[static_cast<std::size_t>(dos)] =
          Csi(std::to_string(40 + kAnsiOfDos[dos]) + "m");
    }
  }
  codes.back_colour_erase = kind.back_colour_erase;
  for (int c = 0; c < 256; ++c) {
    const char32_t glyph = platform::Cp437ToUnicode(static_cast<std::uint8_t>(c));
    std::string bytes;
    // A control character sent as a glyph would act on the terminal instead of filling a cell, so
    // it becomes a space. The plain repaint makes the same replacement; the two must agree or the
    // frames differ.
    platform::AppendUtf8(bytes, glyph < 0x20 ? U' ' : glyph);
    codes.glyphs.bytes[static_cast<std::size_t>(c)] = bytes;
  }
  codes.columns = kind.columns;
  codes.rows = kind.rows;
  return codes;
}

// A libvterm screen fed with bytes.
class Emulator {
 public:
  // Note the order: this takes columns first, vterm_new takes rows first.
  Emulator(int columns, int rows)
      : columns_(columns), rows_(rows), vterm_(vterm_new(rows, columns)) {
    // Glyphs arrive as UTF-8; without this mode their bytes would be read as separate 8-bit
    // characters.
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_reset(screen_, 1);
  }
  // The screen belongs to the VTerm and goes with it. Copying is deleted because two owners would
  // free the same terminal twice.
  ~Emulator() { vterm_free(vterm_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Feed(const std::string& bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }
  // Takes positions counted from 1, as TextMemory does, and turns them into libvterm's, counted
  // from 0.
  VTermScreenCell CellAt(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }
  // Unlike CellAt, this returns libvterm's own position, counted from 0, so callers add 1.
  VTermPos Cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return position;
  }
  int columns() const { return columns_; }
  int rows() const { return rows_; }

 private:
  int columns_, rows_;
  VTerm* vterm_;
  VTermScreen* screen_ = nullptr;
};

bool SameColour(const VTermColor& a, const VTermColor& b) {
  return vterm_color_is_equal(&a, &b) != 0;
}

// Every cell of the terminal as the two emulators show it; a blank is a blank whether written
// or erased.
std::string Differences(const Emulator& shown, const Emulator& expected) {
  std::string differences;
  for (int row = 1; row <= shown.rows(); ++row) {
    for (int column = 1; column <= shown.columns(); ++column) {
      const VTermScreenCell a = shown.CellAt(column, row), b = expected.CellAt(column, row);
      const auto glyph = [](const VTermScreenCell& cell) {
        return cell.chars[0] == 0 ? U' ' : cell.chars[0];
      };
      // Looking at one side is enough, since differing glyphs already count as a difference. On a
      // blank, the text colour and bold cannot be seen and are ignored; background, reverse and
      // underline still count.
      const bool blank = glyph(a) == U' ';
      if (glyph(a) != glyph(b) || !SameColour(a.bg, b.bg) || a.attrs.reverse != b.attrs.reverse ||
          a.attrs.underline != b.attrs.underline ||
          (!blank && (!SameColour(a.fg, b.fg) || a.attrs.bold != b.attrs.bold))) {
        differences += "(" + std::to_string(column) + "," + std::to_string(row) + ") ";
        // Stops early so that a wholly wrong screen does not flood the failure message.
        if (differences.size() > 200) return differences;
      }
    }
  }
  return differences;
}

// Screens of a reading session.
void Fill(TextMemory& text, std::uint8_t attribute) {
  for (int row = 1; row <= platform::kRows; ++row) {
    for (int column = 1; column <= platform::kColumns; ++column)
      text.At(column, row) = Cell{' ', attribute};
  }
}

// Each byte fills one cell as a code page 437 character, not as UTF-8. Text past column 80 is cut,
// not wrapped; the row is not checked.
void Write(TextMemory& text, int column, int row, const std::string& line, std::uint8_t attribute) {
  for (std::size_t i = 0; i < line.size() && column + static_cast<int>(i) <= platform::kColumns;
       ++i) {
    text.At(column + static_cast<int>(i), row) =
        Cell{static_cast<std::uint8_t>(line[i]), attribute};
  }
}

// Lines that share their start, as prose lines often do: a cell the encoder wrongly believes
// shown is then skipped, and the test sees it.
std::string BookLine(int line) {
  static const char* const kWords[] = {"the", "reader", "of", "a", "book", "turns", "its", "pages"};
  std::string text = "  The ";
  for (int i = 0; text.size() < static_cast<std::size_t>(30 + line * 7 % 40); ++i) {
    text += kWords[(line * 3 + i) % 8];
    text += ' ';
  }
  return text;
}

// Shows book lines top to top + 23 above a status row, so Page(1) and Page(2) share 23 lines moved
// up by one, while Page(2) and Page(26) share none.
TextMemory Page(int top) {
  TextMemory text;
  Fill(text, 0x1f);
  for (int row = 1; row <= 24; ++row) Write(text, 1, row, BookLine(top + row - 1), 0x1f);
  Write(text, 1, 25, std::string(80, ' '), 0x70);
  Write(text, 2, 25, "F1 Help", 0x70);
  Write(text, 70, 25, std::to_string(top) + "/790", 0x70);
  text.cursor.visible = false;
  return text;
}

std::vector<TextMemory> Session() {
  // The order matters, as each frame is encoded against the one before: one line forward twice,
  // one back, two whole pages forward, then one line back.
  std::vector<TextMemory> frames = {Page(1),  Page(2),  Page(3), Page(2),
                                    Page(26), Page(50), Page(49)};
  TextMemory window = frames.back();
  for (int row = 8; row <= 14; ++row) Write(window, 20, row, std::string(40, ' '), 0x3e);
  Write(window, 22, 10, "A word and its definition", 0x3f);
  // The window's shadow changes only the attribute and keeps the character, so the encoder must
  // notice a cell whose colour alone differs.
  for (int row = 9; row <= 15; ++row) window.At(60, row).attribute = 0x08;
  frames.push_back(window);
  frames.push_back(Page(49));
  TextMemory chart;
  // Characters fill rows 1 to 4, 64 to a row; attributes fill rows 6 to 9, 80 to a row, so
  // attribute 255 lands in column 16 of row 9.
  for (int c = 0; c < 256; ++c)
    chart.At(c % 64 + 1, c / 64 + 1) = Cell{static_cast<std::uint8_t>(c), 0x07};
  for (int a = 0; a < 256; ++a)
    chart.At(a % 80 + 1, a / 80 + 6) = Cell{'#', static_cast<std::uint8_t>(a)};
  for (int a = 0; a < 8; ++a)
    Write(chart, 10 * a + 1, 12, std::string(10, ' '), static_cast<std::uint8_t>(a << 4));
  // Writing the bottom right cell can make a terminal wrap and scroll, which would shift the whole
  // picture.
  chart.At(80, 25) = Cell{'Z', 0x4e};
  chart.cursor = {40, 10, true};
  frames.push_back(chart);
  TextMemory blank;
  Fill(blank, 0x1f);
  blank.cursor = {1, 25, true};
  frames.push_back(blank);
  frames.push_back(Page(700));
  return frames;
}

class FrameEncoderOnTerminal : public testing::TestWithParam<Kind> {};

TEST_P(FrameEncoderOnTerminal, EveryFrameShowsWhatAPlainRepaintShows) {
  const Kind& kind = GetParam();
  // A larger terminal is cleared in its default colours and keeps them around the screen.
  const bool margins = kind.columns > platform::kColumns || kind.rows > platform::kRows;
  const std::string normal_clear =
      (kind.colours == Colours::None || margins ? Csi("0m") : Csi("0;37;40m")) + Csi("H") +
      Csi("2J");
  // An odd margin leaves its spare cell on the right or at the bottom: 121 columns give an offset
  // of 20 with 21 left over, 40 rows give 7 with 8 left over.
  const int column_offset = (kind.columns - platform::kColumns) / 2;
  const int row_offset = (kind.rows - platform::kRows) / 2;
  FrameEncoder encoder(CodesOf(kind));
  Emulator shown(kind.columns, kind.rows), expected(kind.columns, kind.rows);
  shown.Feed(normal_clear);
  // The encoder must be told of the clear just fed, because it sends only what differs from what
  // it believes is shown.
  encoder.ClearedInNormal();
  int frame_number = 0;
  for (const TextMemory& frame : Session()) {
    ++frame_number;
    // This terminal is never cleared between frames, so an error in one frame can carry on into
    // later ones. The expected one starts afresh each time.
    shown.Feed(encoder.Frame(frame));
    expected.Feed(normal_clear);
    std::string repaint;
    for (int row = 1; row <= platform::kRows; ++row) {
      for (int column = 1; column <= platform::kColumns; ++column) {
        const Cell& cell = frame.At(column, row);
        const char32_t glyph = platform::Cp437ToUnicode(cell.character);
        // Every cell gets its own position and a full reset of attributes, so the repaint relies
        // on neither wrapping nor earlier state.
        repaint += Csi(std::to_string(row + row_offset) + ";" +
                       std::to_string(column + column_offset) + "H") +
                   PlainSgr(kind.colours, cell.attribute);
        platform::AppendUtf8(repaint, glyph < 0x20 ? U' ' : glyph);
      }
    }
    expected.Feed(repaint);
    EXPECT_EQ(Differences(shown, expected), "") << kind.name << ", frame " << frame_number;
    // A hidden cursor may rest anywhere, so its place is checked only when it shows.
    if (frame.cursor.visible) {
      EXPECT_EQ(shown.Cursor().row + 1, frame.cursor.row + row_offset)
          << kind.name << ", frame " << frame_number;
      EXPECT_EQ(shown.Cursor().col + 1, frame.cursor.column + column_offset)
          << kind.name << ", frame " << frame_number;
    }
  }
}

// Tests are named by index because test names may not hold the spaces and commas of the kinds' own
// names.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FrameEncoderOnTerminal,
    testing::Values(Kind{"xterm, 16 colours"},
                    Kind{"8 colours, bright as bold", Colours::EightWithBold},
                    Kind{"no colours", Colours::None},
                    Kind{"no erasing in colour", Colours::Sixteen, false},
                    Kind{"no line insertion or addressing", Colours::Sixteen, true, false},
                    Kind{"larger than 80 x 25", Colours::Sixteen, true, true, 100, 30},
                    Kind{"taller only", Colours::Sixteen, true, true, 80, 40},
                    Kind{"wider only, no colours", Colours::None, true, true, 121, 25}),
    [](const testing::TestParamInfo<Kind>& info) { return std::to_string(info.index); });

// A one-line scroll is moved by the terminal: the frame carries the new line, not the page.
TEST(FrameEncoder, AOneLineScrollSendsTheNewLineAndTheCounter) {
  FrameEncoder encoder(CodesOf(Kind{"xterm"}));
  encoder.ClearedInNormal();
  // The result is dropped: this frame only sets what the encoder takes as shown.
  encoder.Frame(Page(1));
  const std::string scrolled = encoder.Frame(Page(2));
  EXPECT_LT(scrolled.size(), BookLine(25).size() + 40) << testing::PrintToString(scrolled);
  // Nothing changed: nothing sent.
  EXPECT_EQ(encoder.Frame(Page(2)), "");
}

// Without colours each part of a reading screen still stands apart from the text around it, in
// books of the usual colours: white or grey text on blue or black.
TEST(MonochromeLook, EveryPartOfTheScreenStandsApartFromItsText) {
  struct Part {
    const char* name;
    std::uint8_t attribute;
  };
  // Each text is compared only with the parts listed beside it. Parts are not compared with each
  // other, and some share an attribute, as the hyperword and the help box do with 0x30.
  const std::vector<std::pair<Part, std::vector<Part>>> screens = {
      {{"text, white on blue", 0x1f},
       {{"emphasis, yellow", 0x1e},
        {"hyperword, black on cyan", 0x30},
        {"status line, black on grey", 0x70},
        {"find match, yellow on red", 0x4e},
        {"help box, black on cyan", 0x30},
        {"message bar, yellow on red", 0x4e}}},
      {{"text, grey on black", 0x07},
       {{"emphasis, bright white", 0x0f},
        {"emphasis, yellow", 0x0e},
        {"hyperword, white on blue", 0x1f},
        {"status line, black on cyan", 0x30}}},
      {{"menu item, grey on blue", 0x17},
       {{"highlighted item, black on grey", 0x70},
        {"item letter, yellow", 0x1e},
        {"menu box, white on blue", 0x1f}}},
      {{"hyperword, black on cyan", 0x30}, {{"find match on it, yellow on red", 0x4e}}},
  };
  for (const auto& [text, parts] : screens) {
    for (const Part& part : parts) {
      EXPECT_NE(MonochromeLookOf(part.attribute), MonochromeLookOf(text.attribute))
          << part.name << " against " << text.name;
    }
  }
}

}  // namespace
