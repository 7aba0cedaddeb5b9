// The frame encoder: candidates built against a copy of what the terminal shows, the shortest
// kept. Colours are sent only when they change, a blank line end is erased in its colour, rows
// that moved are moved by the terminal, and the cursor takes the shortest way.
#include "platform/terminal/frame_encoder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace platform::terminal {
namespace {

constexpr std::uint8_t kNormal =
    0x07;  // grey on black: the terminal after a clear in normal colours

std::uint16_t Packed(const Cell& cell) {
  return static_cast<std::uint16_t>(cell.character | cell.attribute << 8);
}

std::size_t Index(int column, int row) {
  return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
}

// Consecutive SGR sequences (ESC [ parameters m) become one: "\e[97m\e[44m" is "\e[97;44m".
std::string MergedSgr(const std::string& codes) {
  std::string merged;
  std::string parameters;
  bool open = false;
  auto close = [&] {
    if (open) merged += "\x1b[" + parameters + "m";
    open = false;
    parameters.clear();
  };
  std::size_t i = 0;
  while (i < codes.size()) {
    std::size_t end = i + 2;
    if (codes.compare(i, 2, "\x1b[") == 0) {
      while (end < codes.size() &&
             (std::isdigit(static_cast<unsigned char>(codes[end])) != 0 || codes[end] == ';')) {
        ++end;
      }
    }
    if (codes.compare(i, 2, "\x1b[") == 0 && end < codes.size() && codes[end] == 'm') {
      const std::string these = codes.substr(i + 2, end - i - 2);
      if (open) parameters += ';';
      parameters += these.empty() ? "0" : these;
      open = true;
      i = end + 1;
    } else {
      close();
      merged += codes[i++];
    }
  }
  close();
  return merged;
}

}  // namespace

MonochromeLook MonochromeLookOf(std::uint8_t attribute) {
  const int foreground = attribute & 0x0f;
  const int background = (attribute >> 4) & 0x07;
  MonochromeLook look;
  look.reverse = background != 0 && background != 1;
  look.bold = foreground >= 8;
  look.underline = foreground != 0 && foreground != 7 && foreground != 8 && foreground != 15;
  return look;
}

ScreenOrigin CentredOrigin(int columns, int rows) {
  return {std::max(0, (columns - kColumns) / 2), std::max(0, (rows - kRows) / 2)};
}

FrameEncoder::Cached::Cached(std::function<std::string(int)> make) : make_(std::move(make)) {}

const std::string& FrameEncoder::Cached::operator()(int value) const {
  const auto [at, added] = made_.try_emplace(value);
  if (added && make_) at->second = make_(value);
  return at->second;
}

void FrameEncoder::Cached::Reset() { made_.clear(); }

// Positions are the text memory's; the strings that take one add the screen's origin.
FrameEncoder::FrameEncoder(TerminalCodes codes)
    : codes_(std::move(codes)),
      origin_(CentredOrigin(codes_.columns, codes_.rows)),
      move_to_(
          [this](int at) {
            return codes_.move_to ? codes_.move_to(at / kColumns + 1 + origin_.row_offset,
                                                   at % kColumns + 1 + origin_.column_offset)
                                  : std::string();
          }),
      column_to_(
          [this](int column) {
            return codes_.column_to ? codes_.column_to(column + origin_.column_offset)
                                    : std::string();
          }),
      row_to_(
          [this](int row) {
            return codes_.row_to ? codes_.row_to(row + origin_.row_offset) : std::string();
          }),
      right_(codes_.right),
      insert_lines_(codes_.insert_lines),
      delete_lines_(codes_.delete_lines) {
  Forget();
}

void FrameEncoder::Forget() {
  state_.cells.fill(kUnknown);
  state_.row = 0;
  state_.column = 0;
  state_.pen = Pen{};
}

void FrameEncoder::Spoiled() {
  Forget();
  clear_next_ = true;
}

void FrameEncoder::SetTerminalSize(int columns, int rows) {
  codes_.columns = columns;
  codes_.rows = rows;
  origin_ = CentredOrigin(columns, rows);
  move_to_.Reset();
  column_to_.Reset();
  row_to_.Reset();
  Spoiled();
}

bool FrameEncoder::Margins() const { return codes_.columns > kColumns || codes_.rows > kRows; }

std::string FrameEncoder::HandBack() {
  Draft draft{state_, ""};
  const Pen::Set set = draft.state.pen.set;
  draft.state.pen = Pen{};
  draft.state.pen.set = set;
  SetAttribute(draft, kNormal);
  SetCharacterSet(draft, false);
  Forget();
  return draft.bytes;
}

// A larger terminal's margin must show its default colours, not the normal ones: the next
// frame clears it again.
void FrameEncoder::ClearedInNormal() {
  clear_next_ = Margins() && Colours();
  const bool known = !Colours() || (codes_.back_colour_erase && !Margins());
  state_.cells.fill(known ? static_cast<std::uint16_t>(' ' | kNormal << 8) : kUnknown);
  const bool at_first_cell = origin_.column_offset == 0 && origin_.row_offset == 0;
  state_.row = at_first_cell ? 1 : 0;  // the cursor is at the terminal's home
  state_.column = at_first_cell ? 1 : 0;
  state_.pen = Pen{};
}

// Without colours, the attribute shows in its monochrome look.
void FrameEncoder::SetAttribute(Draft& draft, std::uint8_t attribute) const {
  const int foreground = attribute & 0x0f;
  const int background = (attribute >> 4) & 0x07;
  const bool colours = Colours();
  Pen wanted;
  wanted.known = true;
  if (colours) {
    wanted.foreground = codes_.bright_foregrounds ? foreground : foreground & 7;
    wanted.background = background;
    wanted.bold = !codes_.bright_foregrounds && foreground >= 8;
  } else {
    const MonochromeLook look = MonochromeLookOf(attribute);
    wanted.bold = look.bold;
    wanted.underline = look.underline && !codes_.underline.empty();
    wanted.reverse = look.reverse;
  }
  Pen& pen = draft.state.pen;
  if (pen.known && pen.foreground == wanted.foreground && pen.background == wanted.background &&
      pen.bold == wanted.bold && pen.underline == wanted.underline &&
      pen.reverse == wanted.reverse) {
    return;
  }
  std::string codes;
  if (!pen.known || (pen.bold && !wanted.bold) || (pen.underline && !wanted.underline) ||
      (pen.reverse && !wanted.reverse)) {
    codes += codes_.attributes_off;
    const Pen::Set set = pen.set;
    pen = Pen{};
    pen.known = true;
    // Turning the attributes off may leave the line-drawing set too (xterm's and the VT100's
    // do), or not.
    pen.set = set == Pen::Set::Normal ? set : Pen::Set::Unknown;
  }
  if (colours && pen.foreground != wanted.foreground) codes += codes_.foreground[foreground];
  if (colours && pen.background != wanted.background) codes += codes_.background[background];
  if (wanted.bold && !pen.bold) codes += codes_.bold;
  if (wanted.underline && !pen.underline) codes += codes_.underline;
  if (wanted.reverse && !pen.reverse) codes += codes_.reverse;
  wanted.set = pen.set;
  pen = wanted;
  draft.bytes += MergedSgr(codes);
}

// Only a terminal without UTF-8 has a line-drawing set to switch to: for any other, nothing.
void FrameEncoder::SetCharacterSet(Draft& draft, bool line_drawing) const {
  if (codes_.line_drawing_off.empty()) return;
  const Pen::Set wanted = line_drawing ? Pen::Set::LineDrawing : Pen::Set::Normal;
  Pen::Set& set = draft.state.pen.set;
  if (set == wanted) return;
  draft.bytes += line_drawing ? codes_.line_drawing_on : codes_.line_drawing_off;
  set = wanted;
}

// The shortest way from the cursor's place (where known) to the cell: absolute, along the row
// or the column, a return, or a new line.
std::size_t FrameEncoder::MoveCost(const State& state, int row, int column) const {
  Draft probe{state, ""};
  MoveTo(probe, row, column);
  return probe.bytes.size();
}

void FrameEncoder::MoveTo(Draft& draft, int row, int column) const {
  State& state = draft.state;
  if (state.row == row && state.column == column) return;
  std::string best = move_to_(static_cast<int>(Index(column, row)));
  auto consider = [&](const std::string& way) {
    if (!way.empty() && way.size() < best.size()) best = way;
  };
  // A return, a new line and home reach the terminal's first column, the text memory's only
  // when no margin is left of it.
  const bool left_edge = origin_.column_offset == 0;
  if (row == 1 && column == 1 && left_edge && origin_.row_offset == 0) consider(codes_.home);
  if (state.row == row && state.column != 0) {
    if (column > state.column) consider(right_(column - state.column));
    if (column == 1 && left_edge) consider(codes_.carriage_return);
    consider(column_to_(column));
  }
  if (state.column == column && state.row != 0) consider(row_to_(row));
  if (column == 1 && left_edge) {
    if (state.row != 0 && row == state.row + 1 && state.row + origin_.row_offset < codes_.rows)
      consider(codes_.newline);
    if (!codes_.carriage_return.empty() && !row_to_(row).empty()) {
      consider(codes_.carriage_return + row_to_(row));
    }
  }
  draft.bytes += best;
  state.row = row;
  state.column = column;
}

// Erasing to the line end (or clearing) fills with the colour in force where the terminal does
// that, and past column 80 too, where a larger terminal's margin must keep its default colours.
// Without colours an erased cell is plain, which only a look without reverse or underline is.
bool FrameEncoder::ErasesInColour(std::uint8_t attribute) const {
  if (!Colours()) {
    const MonochromeLook look = MonochromeLookOf(attribute);
    return !look.reverse && !(look.underline && !codes_.underline.empty());
  }
  return codes_.back_colour_erase && codes_.columns == kColumns;
}

void FrameEncoder::DrawRow(Draft& draft, const TextMemory& target, int row) const {
  State& state = draft.state;
  auto changed = [&](int column) {
    return state.cells[Index(column, row)] != Packed(target.At(column, row));
  };
  auto blank = [&](int column) {
    return codes_.glyphs.bytes[target.At(column, row).character] == " ";
  };

  // The row's blank end in one colour may be erased rather than written.
  const std::uint8_t end_attribute = target.At(kColumns, row).attribute;
  int tail = kColumns + 1;
  while (tail > 1 && blank(tail - 1) && target.At(tail - 1, row).attribute == end_attribute) --tail;
  int changed_in_tail = 0;
  for (int column = tail; column <= kColumns; ++column) changed_in_tail += changed(column) ? 1 : 0;
  const bool erase = tail <= kColumns && !codes_.erase_line_end.empty() &&
                     ErasesInColour(end_attribute) &&
                     changed_in_tail > static_cast<int>(codes_.erase_line_end.size());
  const int last = erase ? tail - 1 : kColumns;

  auto write = [&](int column) {
    const Cell& cell = target.At(column, row);
    state.cells[Index(column, row)] = Packed(cell);
    const bool last_column = column + origin_.column_offset == codes_.columns;
    if (codes_.last_cell_scrolls && row + origin_.row_offset == codes_.rows && last_column) return;
    SetAttribute(draft, cell.attribute);
    SetCharacterSet(draft, codes_.glyphs.line_drawing[cell.character]);
    draft.bytes += codes_.glyphs.bytes[cell.character];
    // At the terminal's last column the cursor waits to wrap: its place is not relied on.
    state.column = last_column ? 0 : column + 1;
  };

  int column = 1;
  while (column <= last) {
    if (!changed(column)) {
      ++column;
      continue;
    }
    MoveTo(draft, row, column);
    write(column++);
    while (column <= last) {
      if (changed(column)) {
        write(column++);
        continue;
      }
      // Unchanged cells in the pen's colour are written again when that is shorter than moving.
      int next = column;
      while (next <= last && !changed(next)) ++next;
      if (next > last) break;
      std::size_t again = 0;
      bool same_colour = true;
      for (int c = column; c < next; ++c) {
        again += codes_.glyphs.bytes[target.At(c, row).character].size();
        same_colour =
            same_colour && target.At(c, row).attribute == target.At(column - 1, row).attribute;
      }
      if (!same_colour || state.column == 0 || again > MoveCost(state, row, next)) break;
      while (column < next) write(column++);
    }
  }
  if (erase) {
    MoveTo(draft, row, tail);
    SetAttribute(draft, end_attribute);
    draft.bytes += codes_.erase_line_end;
    for (int c = tail; c <= kColumns; ++c) state.cells[Index(c, row)] = Packed(target.At(c, row));
  }
}

void FrameEncoder::DrawChanges(Draft& draft, const TextMemory& target) const {
  State& state = draft.state;
  std::vector<int> rows;
  std::vector<std::uint8_t> first_attribute;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (state.cells[Index(column, row)] != Packed(target.At(column, row))) {
        rows.push_back(row);
        first_attribute.push_back(target.At(column, row).attribute);
        break;
      }
    }
  }
  // The frame starts with the row whose colours the terminal has in force already: after a
  // scroll, the status line drawn last leaves its colours for the counter of the next frame.
  if (rows.size() >= 2 && state.pen.known) {
    Draft probe{state, ""};
    SetAttribute(probe, first_attribute.back());
    Draft first{state, ""};
    SetAttribute(first, first_attribute.front());
    if (probe.bytes.empty() && !first.bytes.empty())
      std::rotate(rows.begin(), rows.end() - 1, rows.end());
  }
  for (const int row : rows) DrawRow(draft, target, row);
  const CursorState& cursor = target.cursor;
  if (cursor.visible && TextMemory::OnScreen(cursor.column, cursor.row)) {
    MoveTo(draft, cursor.row, cursor.column);
  }
}

// The rows of a band move `shift` rows up (down when negative) by the terminal's own delete
// and insert line, the rows coming in blank in the colour of the first of them; a shift as
// large as the band blanks it. Rows outside the band keep their place, so those whose colours
// are in force already are drawn first.
void FrameEncoder::ShiftBand(Draft& draft, const TextMemory& target, int top, int bottom,
                             int shift) const {
  State& state = draft.state;
  for (int row = 1; row <= kRows; ++row) {
    if (row >= top && row <= bottom) continue;
    for (int column = 1; column <= kColumns; ++column) {
      if (state.cells[Index(column, row)] == Packed(target.At(column, row))) continue;
      if (state.pen.known) {
        Draft probe{state, ""};
        SetAttribute(probe, target.At(column, row).attribute);
        if (probe.bytes.empty()) DrawRow(draft, target, row);
      }
      break;
    }
  }
  const int count = std::abs(shift);
  const int delete_at = shift > 0 ? top : bottom - count + 1;
  const int insert_at = shift > 0 ? bottom - count + 1 : top;
  const std::uint8_t fill = target.At(kColumns, insert_at).attribute;
  MoveTo(draft, delete_at, 1);
  draft.bytes += delete_lines_(count);
  MoveTo(draft, insert_at, 1);
  SetAttribute(draft, fill);
  draft.bytes += insert_lines_(count);

  auto row_at = [](std::array<std::uint16_t, kColumns * kRows>& cells, int row) {
    return cells.begin() + static_cast<std::ptrdiff_t>(Index(1, row));
  };
  std::array<std::uint16_t, kColumns* kRows> moved = state.cells;
  for (int row = top; row <= bottom; ++row) {
    const int from = row + shift;
    if (from >= top && from <= bottom)
      std::copy_n(row_at(state.cells, from), kColumns, row_at(moved, row));
  }
  const std::uint16_t blank =
      ErasesInColour(fill) ? static_cast<std::uint16_t>(' ' | fill << 8) : kUnknown;
  for (int row = insert_at; row < insert_at + count; ++row)
    std::fill_n(row_at(moved, row), kColumns, blank);
  state.cells = moved;
  state.row = insert_at;
  state.column = 1;
}

bool FrameEncoder::MovesRows() const {
  return codes_.insert_lines && codes_.delete_lines && codes_.columns == kColumns;
}

bool FrameEncoder::RowShown(const State& state, const TextMemory& target, int target_row,
                            int shown_row) {
  for (int column = 1; column <= kColumns; ++column) {
    if (state.cells[Index(column, shown_row)] != Packed(target.At(column, target_row)))
      return false;
  }
  return true;
}

// The band of rows that the target shows moved up or down, by the shift that saves the most
// rows that differ now.
bool FrameEncoder::Scroll(Draft& draft, const TextMemory& target) const {
  if (!MovesRows()) return false;
  const State& state = draft.state;
  int best_gain = 0, best_shift = 0, best_first = 0, best_last = 0;
  for (int shift = -(kRows - 1); shift <= kRows - 1; ++shift) {
    if (shift == 0) continue;
    int first = 0, gain = 0;
    for (int row = 1; row <= kRows + 1; ++row) {
      const int shown = row + shift;
      if (row <= kRows && shown >= 1 && shown <= kRows && RowShown(state, target, row, shown)) {
        if (first == 0) first = row, gain = 0;
        gain += RowShown(state, target, row, row) ? 0 : 1;
        continue;
      }
      if (first != 0 && gain > best_gain) {
        best_gain = gain, best_shift = shift, best_first = first, best_last = row - 1;
      }
      first = 0;
    }
  }
  if (best_gain == 0) return false;
  if (best_shift > 0) {
    ShiftBand(draft, target, best_first, best_last + best_shift, best_shift);
  } else {
    ShiftBand(draft, target, best_first + best_shift, best_last, best_shift);
  }
  return true;
}

// The longest run of rows that all differ, blanked at once: they are then written without
// erasing what each row showed before.
bool FrameEncoder::BlankRows(Draft& draft, const TextMemory& target) const {
  if (!MovesRows()) return false;
  int best_top = 0, best_count = 0, top = 0;
  for (int row = 1; row <= kRows + 1; ++row) {
    if (row <= kRows && !RowShown(draft.state, target, row, row)) {
      if (top == 0) top = row;
      continue;
    }
    if (top != 0 && row - top > best_count) best_top = top, best_count = row - top;
    top = 0;
  }
  if (best_count < 2) return false;
  ShiftBand(draft, target, best_top, best_top + best_count - 1, best_count);
  return true;
}

// The whole screen cleared in the colour most of the frame's blanks have (where clearing shows
// that colour everywhere the terminal reaches: an 80 x 25 one), then drawn. A larger terminal
// is cleared in its default colours, which its margin keeps.
bool FrameEncoder::ClearFirst(Draft& draft, const TextMemory& target) const {
  if (codes_.clear.empty()) return false;
  if (Margins()) {
    draft.bytes += codes_.attributes_off + codes_.clear;
    const Pen::Set set = draft.state.pen.set;
    draft.state.pen = Pen{};
    draft.state.pen.known = true;
    draft.state.pen.set = set == Pen::Set::Normal ? set : Pen::Set::Unknown;
    draft.state.cells.fill(Colours() ? kUnknown : static_cast<std::uint16_t>(' ' | kNormal << 8));
    draft.state.row = 0;  // home is the terminal's, not the text memory's
    draft.state.column = 0;
    return true;
  }
  std::array<int, 256> blanks{};
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = target.At(column, row);
      if (codes_.glyphs.bytes[cell.character] == " ") ++blanks[cell.attribute];
    }
  }
  std::uint8_t fill =
      static_cast<std::uint8_t>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
  if (!ErasesInColour(fill)) fill = kNormal;
  SetAttribute(draft, fill);
  draft.bytes += codes_.clear;
  const bool known = ErasesInColour(fill);
  draft.state.cells.fill(known ? static_cast<std::uint16_t>(' ' | fill << 8) : kUnknown);
  draft.state.row = 1;
  draft.state.column = 1;
  return true;
}

std::string FrameEncoder::Frame(const TextMemory& target) {
  Draft best{state_, ""};
  if (clear_next_ && ClearFirst(best, target)) {
    DrawChanges(best, target);
    state_ = best.state;
    clear_next_ = false;
    return best.bytes;
  }
  clear_next_ = false;
  DrawChanges(best, target);
  for (const auto first_step :
       {&FrameEncoder::Scroll, &FrameEncoder::BlankRows, &FrameEncoder::ClearFirst}) {
    Draft other{state_, ""};
    if (!(this->*first_step)(other, target)) continue;
    DrawChanges(other, target);
    if (other.bytes.size() < best.bytes.size()) best = std::move(other);
  }
  state_ = best.state;
  return best.bytes;
}

}  // namespace platform::terminal
