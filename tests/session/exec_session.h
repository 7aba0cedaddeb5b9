// Helpers for the tests of outside programs: a sim machine with its run time, toolkit and the
// executor's records wired as start-up wires them, an interpreter the sim can start, and a swap
// region filled with bytes a child's overwriting would change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "exec/command_runner.h"
#include "exec/exec_state.h"
#include "exec/swap_executor.h"
#include "platform/run_time.h"
#include "platform/sim/sim_machine.h"
#include "screen/session.h"
#include "screen/toolkit.h"
#include "support/book_fixture.h"

namespace exec_test {

constexpr char kInterpreter[] = "C:\\COMMAND.COM";
constexpr std::size_t kHeapBytes = 256 * 1024;

struct ExecSession {
  sim_test::RecordingSimMachine machine;  // keeps the screen at every wait for a key
  platform::RunTime run_time{machine, kHeapBytes};
  screen::Toolkit toolkit{machine, run_time};
  screen::Session session{machine, run_time, toolkit};
  exec::ExecutorState executor;
  exec::CommandRunnerState runner;

  ExecSession() {
    exec::StartSwapExecutor(session, executor);
    exec::BindSwapHooks(runner.hooks, session, executor);
    machine.SetEnv("COMSPEC", kInterpreter);
    machine.simProcess().AddProgram(kInterpreter);
  }

  platform::sim::SimProcess& process() { return machine.simProcess(); }

  // Takes a block of the heap and fills it with a recognisable pattern; the heap top is then at
  // least its end.
  std::byte* FillRegion(std::size_t bytes) {
    std::byte* block = run_time.Allocate(bytes);
    for (std::size_t i = 0; i < bytes; ++i) block[i] = static_cast<std::byte>((i * 13 + 1) % 251);
    return block;
  }
  bool RegionIntact(const std::byte* block, std::size_t bytes) const {
    for (std::size_t i = 0; i < bytes; ++i) {
      if (block[i] != static_cast<std::byte>((i * 13 + 1) % 251)) return false;
    }
    return true;
  }
  // True when every byte of the block holds the pattern a sim child leaves behind.
  bool OverwrittenByChild(const std::byte* block, std::size_t bytes) {
    const std::size_t offset = static_cast<std::size_t>(block - run_time.heap().Memory().data());
    for (std::size_t i = 0; i < bytes; ++i) {
      if (block[i] != platform::sim::SimProcess::Pattern(offset + i)) return false;
    }
    return true;
  }
};

}  // namespace exec_test
