// The consent box: the command shown whole (wrapped over up to four rows), the question, and
// the two answers. The box puts back what it covered.
#include "exec/command_consent.h"

#include <vector>

namespace exec {
namespace {

constexpr int kLeft = 3;
constexpr int kRight = 78;
constexpr int kTextColumn = kLeft + 2;
constexpr int kCommandColumn = kLeft + 4;
// The command's text fills columns 7 to 76, which leaves column 77 blank before the right border
// at 78.
constexpr std::size_t kCommandRowWidth = kRight - kCommandColumn - 1;  // 70
constexpr screen::TextAttr kBoxColours{15, 1};
constexpr screen::TextAttr kCommandColours{14, 1};
constexpr int kDoubleBorder = 2;

}  // namespace

// Keeps no record of the answer itself: CommandsAllowed stores it in runner.consent, so later
// commands are not asked about again.
bool AskCommandConsent(screen::Toolkit& toolkit, const std::string& command) {
  std::vector<std::string> rows;
  // RunCommand passes at most 255 characters, which gives rows of 70, 70, 70 and 45.
  for (std::size_t at = 0; at < command.size(); at += kCommandRowWidth) {
    rows.push_back(command.substr(at, kCommandRowWidth));
  }
  // An empty command still gets one blank row, so the layout below holds.
  if (rows.empty()) rows.emplace_back();
  // The 7 covers two borders, three lines of text and the blank rows above and below the command;
  // four command rows make a height of 11.
  const int height = static_cast<int>(rows.size()) + 7;
  const int top = (platform::kRows - height) / 2 + 1;
  const int bottom = top + height - 1;

  toolkit.CursorOff();
  toolkit.OpenBox(kLeft, top, kRight, bottom, kBoxColours, kDoubleBorder);
  toolkit.WriteCentred(kLeft, kRight, top, kBoxColours, " A command of this book ");
  toolkit.WriteAt(kTextColumn, top + 1, kBoxColours,
                  "This book asks to run a program on your computer:");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    toolkit.WriteAt(kCommandColumn, top + 3 + static_cast<int>(i), kCommandColours, rows[i]);
  }
  toolkit.WriteAt(kTextColumn, bottom - 2, kBoxColours,
                  "Allow it, and the book's other commands until you leave the book?");
  toolkit.WriteCentred(kLeft, kRight, bottom - 1, kBoxColours, "Y = yes        N = no");

  bool allowed = false;
  // Any other key, Enter included, is ignored and the box stays open.
  for (;;) {
    const screen::KeyCode key = toolkit.ReadKeyCode();
    if (key == 'y' || key == 'Y') {
      allowed = true;
      break;
    }
    if (key == 'n' || key == 'N' || key == screen::key::kEsc || key == screen::key::kRightButton) {
      break;
    }
  }
  toolkit.CloseBox();
  // On a refusal RunCommand returns before its own CursorOff, so the cursor has to be hidden here.
  toolkit.CursorOff();
  return allowed;
}

// CommandsAllowed sets the consent to Refused after this, so the box appears only for the first
// command.
void ShowCommandsNotRun(screen::Toolkit& toolkit) {
  constexpr int kTop = 10;
  constexpr int kBottom = 15;
  toolkit.CursorOff();
  toolkit.OpenBox(kLeft, kTop, kRight, kBottom, kBoxColours, kDoubleBorder);
  toolkit.WriteCentred(kLeft, kRight, kTop, kBoxColours, " A command of this book ");
  toolkit.WriteCentred(kLeft, kRight, kTop + 2, kBoxColours,
                       "This book runs programs the web reader does not run.");
  toolkit.WriteCentred(kLeft, kRight, kBottom - 1, kBoxColours, "Press any key to go on");
  // The key only ends the wait; its code is dropped.
  toolkit.ReadKeyCode();
  toolkit.CloseBox();
  toolkit.CursorOff();
}

}  // namespace exec
