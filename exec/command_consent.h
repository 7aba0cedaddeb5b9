// The reader's consent to a command of a book read from elsewhere: a box shows the command
// line and asks whether the book's commands may run; where none can, a box says so.
#pragma once

#include <string>

#include "screen/toolkit.h"

namespace exec {

// True when the reader answers yes (Y); no (N), Esc or the right button answer no.
bool AskCommandConsent(screen::Toolkit& toolkit, const std::string& command);

// Where no program can run: a box says the book's programs are not run here, until a key.
void ShowCommandsNotRun(screen::Toolkit& toolkit);

}  // namespace exec
