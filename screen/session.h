// What a module below app/ is given where it draws or does I/O: the machine, the run time and
// the toolkit. The records a function reads or writes are passed beside it, never inside.
#pragma once

#include "platform/machine.h"
#include "platform/run_time.h"
#include "screen/toolkit.h"

namespace screen {

struct Session {
  platform::Machine& machine;
  platform::RunTime& run_time;
  Toolkit& toolkit;
};

}  // namespace screen
