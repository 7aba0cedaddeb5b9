// The records of the outside programs: the swapping executor's module variables, and the
// command runner's swap hooks and the reader's consent to a book's commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/machine.h"

namespace exec {

// The swapping executor's state: idle, prepared with expanded memory, or prepared with a swap
// file (at most one of the two flags is set).
struct ExecutorState {
  bool UseEms = true;  // expanded memory is tried before the disk
  std::int32_t regionSize = 0;
  bool emsAllocated = false;
  bool swapFileCreated = false;
  std::uint16_t emsHandle = 0;
  std::uint16_t pageFrameSegment = 0;
  platform::FileHandle swapFileHandle = -1;
  std::string swapFileName;
};

// The command runner's three slots, bound once at start-up to the swapping executor. The region
// end is an offset in the heap arena (the command runner gives the heap top).
struct SwapHooks {
  std::function<bool(std::size_t region_end, const std::string& swap_file_name)> prepare;
  std::function<std::uint16_t(const std::string& program, const std::string& tail)> execute;
  std::function<void()> release;
};

// Whether a book's commands run: a book executable's always do (its maker chose them); a book
// the bare viewer reads from elsewhere asks the reader first, unless the reader allowed them.
// Where no program can run (a browser page), the first command says so once and the book goes
// on as if the reader had refused.
enum class CommandConsent : std::uint8_t { Allowed, Ask, Refused, Unavailable };

struct CommandRunnerState {
  SwapHooks hooks;
  CommandConsent consent = CommandConsent::Allowed;
};

}  // namespace exec
