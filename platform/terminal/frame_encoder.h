// The bytes of one frame: what takes the terminal from the cells it shows to the text memory,
// in the terminal's own control strings, as few as it allows. It keeps what the terminal shows
// (cells, cursor, colours) and chooses per frame among plain changes, a scroll of a band of rows
// by insert and delete line, and a clear in the frame's background colour.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/text_memory.h"

namespace platform::terminal {

// What each character of the text memory is sent as: its bytes, and whether they are drawn
// from the terminal's line-drawing set (switched to before them and back after).
struct Glyphs {
  std::array<std::string, 256> bytes;
  std::array<bool, 256> line_drawing{};
};

// The control strings of one terminal, read from its terminfo entry by the console (tests give
// ANSI ones). An empty string or function is a capability the terminal lacks; the functions
// (rows and columns 1-based) are asked once for each value the frames use.
struct TerminalCodes {
  std::function<std::string(int row, int column)> move_to;  // the one every terminal has
  std::function<std::string(int column)> column_to;         // on the same row
  std::function<std::string(int row)> row_to;               // in the same column
  std::function<std::string(int count)> right;
  std::function<std::string(int count)> insert_lines;  // blank lines at the cursor's row
  std::function<std::string(int count)> delete_lines;
  std::string carriage_return;
  std::string newline;  // to column 1 of the next row
  std::string home;
  std::string clear;  // the whole screen, cursor home
  std::string erase_line_end;
  std::string attributes_off;
  std::string bold;
  std::string underline;
  std::string reverse;
  std::array<std::string, 16> foreground;  // by DOS colour; without colours, all empty
  std::array<std::string, 8> background;
  bool bright_foregrounds = false;      // 16 foregrounds; else bright is bold
  bool back_colour_erase = false;       // erased and inserted cells take the background colour
  bool last_cell_scrolls = false;       // writing the bottom-right cell scrolls the screen
  std::string line_drawing_on;          // to the line-drawing set, and back to the normal one
  std::string line_drawing_off;
  Glyphs glyphs;
  int columns = kColumns;               // the terminal's size; the text memory is centred in it
  int rows = kRows;
};

// How a DOS attribute shows on a terminal without colours (or with NO_COLOR): reverse video
// for a coloured ground (any background but black and blue: status lines, hyperwords, menu
// bars, most boxes), bold for a bright foreground, and underline for a foreground with a hue
// (not black, grey or white: emphasis, menu letters). White on blue text is bold, grey on black
// plain.
struct MonochromeLook {
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool operator==(const MonochromeLook&) const = default;
};
MonochromeLook MonochromeLookOf(std::uint8_t attribute);

// Cells left and above the text memory when it is centred in a terminal of this size.
struct ScreenOrigin {
  int column_offset = 0;
  int row_offset = 0;
};
ScreenOrigin CentredOrigin(int columns, int rows);

class FrameEncoder {
 public:
  explicit FrameEncoder(TerminalCodes codes);
  FrameEncoder(const FrameEncoder&) = delete;
  FrameEncoder& operator=(const FrameEncoder&) = delete;

  // Another code page: the characters the bytes are drawn as (the caller draws all again).
  void SetGlyphs(const Glyphs& glyphs) { codes_.glyphs = glyphs; }
  // The terminal was resized: its contents are unknown, and the next frame clears it and draws
  // the text memory centred anew.
  void SetTerminalSize(int columns, int rows);
  ScreenOrigin origin() const { return origin_; }

  // The terminal's contents, cursor and colours are unknown (a resize, a notice, a hand-over).
  void Forget();
  // The terminal shows what no frame put there (another program wrote to it): forgotten, and
  // the next frame clears the whole terminal before it draws.
  void Spoiled();
  // The terminal was just cleared in its normal colours (grey on black) and attributes off.
  void ClearedInNormal();
  // The bytes that make the terminal show `target`, cursor included (not its visibility).
  std::string Frame(const TextMemory& target);
  // The bytes that leave the terminal in its normal colours and attributes, as the console wants
  // it whenever it writes itself; what the terminal shows is forgotten.
  std::string HandBack();

  // Cells as the encoder tracks them: character | attribute << 8; kUnknown when not known.
  static constexpr std::uint16_t kUnknown = 0xffff;

 private:
  struct Pen {
    bool known = false;
    int foreground = -1;  // DOS colour set on the terminal; -1: the terminal's default
    int background = -1;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    // The terminal draws from its line-drawing set; where not known, it is switched explicitly.
    enum class Set { Unknown, Normal, LineDrawing } set = Set::Unknown;
  };
  struct State {
    std::array<std::uint16_t, kColumns * kRows> cells{};
    int row = 0;  // cursor, 1-based; 0: not known
    int column = 0;
    Pen pen;
  };
  struct Draft {
    State state;
    std::string bytes;
  };
  // A parameterised string, made when first needed and kept.
  // Only the values asked for are kept: a table of every position would cost 64 KB at start.
  class Cached {
   public:
    explicit Cached(std::function<std::string(int)> make);
    const std::string& operator()(int value) const;
    void Reset();  // the strings are made again (the screen moved)

   private:
    std::function<std::string(int)> make_;
    mutable std::unordered_map<int, std::string> made_;
  };

  void MoveTo(Draft& draft, int row, int column) const;
  void SetAttribute(Draft& draft, std::uint8_t attribute) const;
  void SetCharacterSet(Draft& draft, bool line_drawing) const;
  void DrawRow(Draft& draft, const TextMemory& target, int row) const;
  void DrawChanges(Draft& draft, const TextMemory& target) const;
  void ShiftBand(Draft& draft, const TextMemory& target, int top, int bottom, int shift) const;
  bool MovesRows() const;
  static bool RowShown(const State& state, const TextMemory& target, int target_row, int shown_row);
  bool Scroll(Draft& draft, const TextMemory& target) const;
  bool BlankRows(Draft& draft, const TextMemory& target) const;
  bool ClearFirst(Draft& draft, const TextMemory& target) const;
  bool ErasesInColour(std::uint8_t attribute) const;
  bool Margins() const;  // the terminal is larger than the text memory
  bool Colours() const { return !codes_.foreground[0].empty(); }

  std::size_t MoveCost(const State& state, int row, int column) const;

  TerminalCodes codes_;
  bool clear_next_ = false;  // the next frame starts with a clear
  ScreenOrigin origin_;
  Cached move_to_, column_to_, row_to_, right_, insert_lines_, delete_lines_;
  State state_;
};

}  // namespace platform::terminal
