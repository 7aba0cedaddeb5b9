// The real machine: the terminal (text memory, keys, mouse, clock), the POSIX file system seen
// as drive C:, and the process environment.
#pragma once

#include <memory>

#include "platform/machine.h"

namespace platform::terminal {

struct HostOptions {
  bool mouse_enabled = true;  // xterm mouse reporting, when the terminal knows it
};

// The terminal is taken over when the machine is made (so nothing may be printed after that)
// and given back by Console::RestoreStartMode, by the machine's destructor, at exit and on a
// crash; the next screen or input use takes it over again.
// Throws std::runtime_error when standard input or output is not a terminal.
std::unique_ptr<Machine> CreateHostMachine(Settings settings, const HostOptions& options = {});

// True when standard input and output are both a terminal the console could take over.
bool StandardStreamsAreTerminal();

}  // namespace platform::terminal
