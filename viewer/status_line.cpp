// The status texts of row 25, the line counter and the help box.
#include "viewer/status_line.h"

#include <array>

#include "screen/message_bar.h"

namespace viewer {
namespace {

// In code page 437 the control codes 18h and 19h show as up and down arrows.
constexpr char kUpArrow = '\x18';
constexpr char kDownArrow = '\x19';
constexpr int kCounterColumn = 7;
constexpr std::size_t kCounterWidth = 12;

// The 17 characters built here plus a 63-character tail make exactly 80, so changing either part
// means adjusting the other to keep the row filled.
std::string ArrowsText() {
  return std::string(" Top=") + std::string(8, ' ') + kUpArrow + ' ' + kDownArrow + ' ';
}

const std::array<std::string, 10>& HelpTexts() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::array<std::string, 10> texts = {
      "Quit              -   Q",
      std::string("Scroll            -   ") + kUpArrow + kDownArrow + " PgUp PgDn Home End",
      "HyperText         -   H      [if visible]",
      "Goto Line#        -   G",
      "Find              -   F",
      "Find Next         -   N",
      "Print Screen      -   P      [if enabled]",
      "Print All         -   Alt-P  [if enabled]",
      "Print to Disk     -   Alt-D  [if enabled]",
      "More Information  -   M",
  };
  return texts;
}

}  // namespace

screen::TextAttr StatusColours(const book::ChapterSettings& settings) {
  return {settings.statusFg, settings.statusBg};
}

std::string StatusTextWithoutPrinting() {
  return ArrowsText() + "PgDn PgUp -Scroll <H>yperT <Q>uit <F>ind <N>ext <G>oto F1-Help ";
}

std::string StatusTextWithPrinting() {
  return ArrowsText() + "PgDn PgUp  <H>yperTxt  <F>ind  <N>ext  <M>ore  <Q>uit  F1-Help ";
}

// The wider gap stands in for the arrows: 5 + 10 + 65 characters again give 80.
std::string SecondStatusText() {
  return std::string(" Top=") + std::string(10, ' ') +
         "<G>oto# <P>rintScreen <Alt-P>rint All <Alt-D>isk <M>ore  F1-Help ";
}

// Must run before the first WriteStatusText, because a new ViewerState holds empty texts.
void FillStatusSlots(const book::ChapterSettings& settings, ViewerState& state) {
  state.statusTexts[0] =
      settings.printEnabled ? StatusTextWithPrinting() : StatusTextWithoutPrinting();
  state.statusTexts[1] = SecondStatusText();
}

void AdvanceStatusChoice(const book::ChapterSettings& settings, ViewerState& state) {
  ++state.statusChoice;
  // With printing, 1 goes to 2, and 2 goes to 3, which wraps to 1. Without it, every press ends at
  // 1, so the second text with its print keys is never chosen.
  if (!settings.printEnabled || state.statusChoice == 3) state.statusChoice = 1;
}

void WriteStatusText(screen::Session& session, const book::ChapterSettings& settings,
                     const ViewerState& state) {
  session.toolkit.WriteAt(1, kStatusRow, StatusColours(settings),
                          state.statusTexts[state.statusChoice == 2 ? 1 : 0]);
}

// Call after WriteStatusText, whose blanks erase the previous counter; otherwise going from
// 100/250 to 99/250 would leave a stray last digit.
void WriteLineCounter(screen::Session& session, const book::ChapterSettings& settings,
                      const ViewerState& state, int line_count) {
  std::string counter = screen::NumberText(state.topLine) + "/" + screen::NumberText(line_count);
  // Two five-digit numbers with the slash take 11 characters, so only longer counters are cut.
  if (counter.size() > kCounterWidth) counter.resize(kCounterWidth);
  session.toolkit.WriteAt(kCounterColumn, kStatusRow, StatusColours(settings), counter);
}

void ShowHelp(screen::Session& session, const book::BookHeader& header) {
  auto& toolkit = session.toolkit;
  // The chapter opener puts the chapter's status colours here when it came without the menu.
  const screen::TextAttr help{header.helpFg, header.helpBg};
  // The ten texts fill rows 8 to 17, between the borders on rows 7 and 18; another entry needs a
  // taller box.
  toolkit.OpenBox(17, 7, 63, 18, help, 2);
  int row = 8;
  for (const std::string& text : HelpTexts()) toolkit.WriteAt(19, row++, help, text);
  screen::WaitKey(toolkit);
  // The key loop requests no redraw after help, so it relies on this call to bring back the
  // covered lines.
  toolkit.CloseBox();
}

}  // namespace viewer
