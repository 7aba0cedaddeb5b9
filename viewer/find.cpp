// Find, Find Next and Go to line.
#include "viewer/find.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "screen/message_bar.h"
#include "viewer/status_line.h"

namespace viewer {
namespace {

// Asks for a search text or a line number on the status row and turns the reply into a move of the
// viewer's window. TextMatcher folds the wanted text and each line through one 256-entry table, so
// a match is a byte by byte comparison, and SearchFrom walks the chapter from findLine to the
// first line that holds one. The results are left in ViewerState (topLine, findLine, matchText,
// matchColumn, gotoRequested); the chapter's text is not redrawn here.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Eight bytes in each of which byte is set.
std::uint64_t EveryByte(std::uint8_t byte) { return 0x0101010101010101ull * byte; }

// Whether any of the eight bytes of `word` is zero.
bool AnyZeroByte(std::uint64_t word) {
  // Taking 1 from a zero byte borrows and sets its top bit, while ~word drops bytes whose top bit
  // was set already. The borrow can also mark a 01 byte above a zero one, which is harmless since
  // only the presence of a zero counts.
  return ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
}

}  // namespace

TextMatcher::TextMatcher(std::string_view wanted, const platform::CodePage& page) {
  for (unsigned c = 0; c < 256; ++c) fold_[c] = page.FoldCase(static_cast<std::uint8_t>(c));
  for (const char c : wanted) wanted_ += static_cast<char>(fold_[static_cast<std::uint8_t>(c)]);
  if (wanted_.empty()) return;
  int firsts = 0;
  for (unsigned c = 0; c < 256; ++c) {
    if (fold_[c] != static_cast<std::uint8_t>(wanted_[0])) continue;
    if (firsts < 2) firsts_[static_cast<std::size_t>(firsts)] = static_cast<std::uint8_t>(c);
    ++firsts;
  }
  // Under code page 437 a text starting with a digit has one such byte. Doubling it spares Find a
  // special case; a 0 left here would make zero bytes in the line count as candidates.
  if (firsts == 1) firsts_[1] = firsts_[0];
  // With three or more bytes folding alike, firsts_ misses some of them and skipping by it could
  // pass over a match, so Find then tries each place.
  scanFirsts_ = firsts <= 2;
}

bool TextMatcher::MatchesAt(std::string_view line, std::size_t at) const {
  // Needs at <= line.size(), or the unsigned subtraction wraps; Find never goes past the last
  // possible start.
  if (line.size() - at < wanted_.size()) return false;
  for (std::size_t i = 0; i < wanted_.size(); ++i) {
    if (fold_[static_cast<std::uint8_t>(line[at + i])] != static_cast<std::uint8_t>(wanted_[i]))
      return false;
  }
  return true;
}

std::size_t TextMatcher::Find(std::string_view line) const {
  if (wanted_.empty() || line.size() < wanted_.size()) return std::string_view::npos;
  // The last start with room for the whole text: 20 characters and a text of 5 give 15. The size
  // test above keeps this from wrapping.
  const std::size_t last = line.size() - wanted_.size();
  const std::uint64_t first_a = EveryByte(firsts_[0]);
  const std::uint64_t first_b = EveryByte(firsts_[1]);
  std::size_t at = 0;
  while (at <= last) {
    // The eight-byte load must stay inside the line, so the last places of a line are tried one at
    // a time.
    if (scanFirsts_ && at + 8 <= line.size()) {
      // Eight places none of which holds a first character are passed over at once.
      std::uint64_t word = 0;
      std::memcpy(&word, line.data() + at, sizeof word);
      if (!AnyZeroByte(word ^ first_a) && !AnyZeroByte(word ^ first_b)) {
        at += 8;
        continue;
      }
      for (const std::size_t end = std::min(at + 8, last + 1); at < end; ++at) {
        if (MatchesAt(line, at)) return at;
      }
      continue;
    }
    if (MatchesAt(line, at)) return at;
    ++at;
  }
  return std::string_view::npos;
}

std::string AskOnStatusRow(screen::Session& session, screen::TextAttr colours, int last_column,
                           const std::string& prompt) {
  auto& toolkit = session.toolkit;
  toolkit.OpenBox(1, kStatusRow, last_column, kStatusRow, colours, 0);
  toolkit.WriteAt(1, kStatusRow, colours, prompt);
  // "Find : " has 7 characters, so typing starts in column 8.
  toolkit.CursorTo(static_cast<int>(prompt.size()) + 1, kStatusRow);
  screen::SetColours(toolkit, colours.fg, colours.bg);
  std::string reply = session.run_time.ReadLine();
  toolkit.CloseBox();
  if (reply.size() > kMaxFindText) reply.resize(kMaxFindText);
  return reply;
}

std::optional<std::int16_t> LineNumberFromReply(std::string_view reply) {
  std::size_t i = 0;
  while (i < reply.size() && (reply[i] == ' ' || reply[i] == '\t')) ++i;
  bool negative = false;
  if (i < reply.size() && (reply[i] == '+' || reply[i] == '-')) {
    negative = reply[i] == '-';
    ++i;
  }
  const bool hex = i < reply.size() && reply[i] == '$';
  if (hex) ++i;
  // A blank reply, a lone sign or a lone $ is no number, not zero.
  if (i == reply.size()) return std::nullopt;
  // Decimal must fit a signed 32-bit value; hex may use all 32 bits, as the run time reads it.
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  std::uint64_t value = 0;
  for (; i < reply.size(); ++i) {
    const int digit =
        hex ? HexDigit(reply[i]) : (reply[i] >= '0' && reply[i] <= '9' ? reply[i] - '0' : -1);
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    if (value > limit) return std::nullopt;
  }
  if (negative) value = (~value + 1);
  // Keeping 16 bits wraps large values: 65537 becomes 1, $FFFF becomes -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

void AskFind(screen::Session& session, const book::BookState& book, ViewerState& state) {
  state.findText = AskOnStatusRow(session, StatusColours(book.settings), 40, "Find : ");
  SearchFrom(book.text, state, session.machine.console().codePage());
}

void SearchFrom(const book::ChapterText& text, ViewerState& state,
                const platform::CodePage& code_page) {
  const int line_count = text.lineCount;
  if (state.findLine > line_count || state.findText.empty()) return;
  const TextMatcher matcher(state.findText, code_page);
  // A search started before line 1 (after going to a negative line) begins at the first line.
  for (int i = std::max<int>(state.findLine, 1); i <= line_count; ++i) {
    const std::string line(text.Line(i));
    const std::size_t found = matcher.Find(line);
    if (found == std::string::npos) continue;
    const int p = static_cast<int>(found) + 1;
    // Folding maps byte to byte, so the match is as long as findText, but it is copied in the
    // line's own case.
    state.matchText = line.substr(found, state.findText.size());
    state.topLine = static_cast<std::int16_t>(i);
    // The search includes findLine itself, so looking for a later hit needs findLine moved on
    // first.
    state.findLine = static_cast<std::int16_t>(i);
    // Backquotes take no column on screen.
    const auto backquotes = std::count(line.begin(), line.begin() + p, '`');
    // In "`see` ab" the text "ab" is at character 7 with two backquotes before it, hence column 5.
    state.matchColumn = static_cast<std::int16_t>(p - backquotes);
    return;
  }
}

void AskGotoLine(screen::Session& session, const book::ChapterSettings& settings,
                 ViewerState& state) {
  const std::string reply = AskOnStatusRow(session, StatusColours(settings), 12, "Line # ");
  if (const auto line = LineNumberFromReply(reply)) state.topLine = *line;
  state.gotoRequested = true;
}

}  // namespace viewer
