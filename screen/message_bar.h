// The message bar and the pauses: the three ways every module stops and talks to the reader,
// and the low-level mouse, tick and keyboard routines they need.
#pragma once

#include <cstdint>
#include <string>

#include "screen/toolkit.h"

namespace screen {

// Yellow on red, double border, rows 18 to 20; waits for a key (mouse motion does not end it).
void ShowMessage(Toolkit& toolkit, const std::string& text);
// Reads KeyCodes until one is not mouse motion; that key is consumed.
void WaitKey(Toolkit& toolkit);
// Returns after milliseconds, or earlier on a key or a mouse button (0 or less: no limit).
// The key that ended it and every key typed during it are discarded.
void Pause(Toolkit& toolkit, std::int32_t milliseconds);
void SetColours(Toolkit& toolkit, std::uint8_t foreground, std::uint8_t background);

struct MouseReading {
  bool left = false;
  bool middle = false;
  bool right = false;
  int column = 1;
  int row = 1;
};
MouseReading ReadMouse(Toolkit& toolkit);
void WaitMouseRelease(Toolkit& toolkit);
std::uint32_t TickCount(Toolkit& toolkit);
void FlushKeyboard(Toolkit& toolkit);

}  // namespace screen
