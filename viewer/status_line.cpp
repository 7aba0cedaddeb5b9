// The status texts of row 25, the line counter and the help box.
#include "viewer/status_line.h"

#include <array>

#include "app/program.h"
#include "screen/message_bar.h"

namespace viewer {
namespace {

constexpr char kUpArrow = '\x18';
constexpr char kDownArrow = '\x19';
constexpr int kCounterColumn = 7;
constexpr std::size_t kCounterWidth = 12;

std::string ArrowsText() {
  return std::string(" Top=") + std::string(8, ' ') + kUpArrow + ' ' + kDownArrow + ' ';
}

const std::array<std::string, 10>& HelpTexts() {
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

screen::TextAttr StatusColours(const app::Program& program) {
  return {program.book.settings.statusFg, program.book.settings.statusBg};
}

std::string StatusTextWithoutPrinting() {
  return ArrowsText() + "PgDn PgUp -Scroll <H>yperT <Q>uit <F>ind <N>ext <G>oto F1-Help ";
}

std::string StatusTextWithPrinting() {
  return ArrowsText() + "PgDn PgUp  <H>yperTxt  <F>ind  <N>ext  <M>ore  <Q>uit  F1-Help ";
}

std::string SecondStatusText() {
  return std::string(" Top=") + std::string(10, ' ') +
         "<G>oto# <P>rintScreen <Alt-P>rint All <Alt-D>isk <M>ore  F1-Help ";
}

void FillStatusSlot1(app::Program& program) {
  program.viewer.StatusTexts[0] =
      program.book.settings.printEnabled ? StatusTextWithPrinting() : StatusTextWithoutPrinting();
  program.viewer.StatusTexts[1] = SecondStatusText();
}

void AdvanceStatusChoice(app::Program& program, ViewerState& state) {
  ++state.statusChoice;
  if (!program.book.settings.printEnabled || state.statusChoice == 3) state.statusChoice = 1;
}

void WriteStatusText(app::Program& program, const ViewerState& state) {
  program.toolkit.WriteAt(1, kStatusRow, StatusColours(program),
                          program.viewer.StatusTexts[state.statusChoice == 2 ? 1 : 0]);
}

void WriteLineCounter(app::Program& program, const ViewerState& state, int line_count) {
  std::string counter = screen::NumberText(state.topLine) + "/" + screen::NumberText(line_count);
  if (counter.size() > kCounterWidth) counter.resize(kCounterWidth);
  program.toolkit.WriteAt(kCounterColumn, kStatusRow, StatusColours(program), counter);
}

void ShowHelp(app::Program& program) {
  auto& toolkit = program.toolkit;
  // The chapter opener puts the chapter's status colours here when it came without the menu.
  const screen::TextAttr help{program.book.header.helpFg, program.book.header.helpBg};
  toolkit.OpenBox(17, 7, 63, 18, help, 2);
  int row = 8;
  for (const std::string& text : HelpTexts()) toolkit.WriteAt(19, row++, help, text);
  screen::WaitKey(toolkit);
  toolkit.CloseBox();
}

}  // namespace viewer
