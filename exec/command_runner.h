// The command runner: one command line run through the command interpreter named by COMSPEC,
// with the reader's memory swapped out when that can be arranged, and the current directory,
// the console colours and the hidden cursor put back afterwards. Nothing is reported.
#pragma once

#include <cstddef>
#include <string>

#include "exec/exec_state.h"
#include "platform/machine.h"
#include "screen/session.h"

namespace exec {

constexpr std::size_t kMaxCommandLine = 255;

// Binds the hooks to the swapping executor's operations on state.
void BindSwapHooks(SwapHooks& hooks, screen::Session& session, ExecutorState& state);

void RunCommand(screen::Session& session, CommandRunnerState& runner, const std::string& command);
// " /ZK" behind a program part named RIVUDA or VEDERUZ (the companion programs read it).
void AddSiblingSwitch(platform::FileSystem& files, std::string& command);
void RunCommandWithoutSwap(screen::Session& session, const std::string& command);
// The program's memory block made to end at the first 16-byte boundary at or after the offset
// in the heap arena; the heap uses no memory past the block's end.
void ResizeProgramBlock(screen::Session& session, std::size_t address);

}  // namespace exec
