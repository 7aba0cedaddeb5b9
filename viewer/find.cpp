// Find, Find Next and Go to line.
#include "viewer/find.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "screen/message_bar.h"
#include "viewer/status_line.h"

namespace viewer {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Opens the one-line prompt box on row 25 and reads the reply in the status colours.
std::string AskOnStatusRow(screen::Session& session, const book::ChapterSettings& settings,
                           int last_column, const std::string& prompt) {
  auto& toolkit = session.toolkit;
  const screen::TextAttr status = StatusColours(settings);
  toolkit.OpenBox(1, kStatusRow, last_column, kStatusRow, status, 0);
  toolkit.WriteAt(1, kStatusRow, status, prompt);
  toolkit.CursorTo(static_cast<int>(prompt.size()) + 1, kStatusRow);
  screen::SetColours(toolkit, status.fg, status.bg);
  std::string reply = session.run_time.ReadLine();
  toolkit.CloseBox();
  if (reply.size() > kMaxFindText) reply.resize(kMaxFindText);
  return reply;
}

}  // namespace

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
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

void AskFind(screen::Session& session, const book::BookState& book, ViewerState& state) {
  state.findText = AskOnStatusRow(session, book.settings, 40, "Find : ");
  SearchFrom(book.text, state);
}

void SearchFrom(const book::ChapterText& text, ViewerState& state) {
  const int line_count = text.lineCount;
  if (state.findLine > line_count || state.findText.empty()) return;
  const std::string wanted = screen::UpperCase(state.findText);
  // A search started before line 1 (after going to a negative line) begins at the first line.
  for (int i = std::max<int>(state.findLine, 1); i <= line_count; ++i) {
    const std::string line(text.Line(i));
    const std::size_t found = screen::UpperCase(line).find(wanted);
    if (found == std::string::npos) continue;
    const int p = static_cast<int>(found) + 1;
    state.matchText = line.substr(found, state.findText.size());
    state.topLine = static_cast<std::int16_t>(i);
    state.findLine = static_cast<std::int16_t>(i);
    // Backquotes take no column on screen.
    const auto backquotes = std::count(line.begin(), line.begin() + p, '`');
    state.matchColumn = static_cast<std::int16_t>(p - backquotes);
    return;
  }
}

void AskGotoLine(screen::Session& session, const book::ChapterSettings& settings,
                 ViewerState& state) {
  const std::string reply = AskOnStatusRow(session, settings, 12, "Line # ");
  if (const auto line = LineNumberFromReply(reply)) state.topLine = *line;
  state.gotoRequested = true;
}

}  // namespace viewer
