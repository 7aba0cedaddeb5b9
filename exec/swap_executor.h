// The swapping executor: the used part of the heap arena (the swap region) moved out to
// expanded memory or a swap file, the program's memory block shrunk while a child runs, then
// grown back and the region read in again. A swap still prepared at the end is released.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "exec/exec_state.h"
#include "screen/session.h"

namespace exec {

constexpr std::size_t kFilePieceBytes = 32'768;
constexpr std::size_t kMaxSwapFileName = 79;
constexpr std::size_t kMaxCommandTail = 126;
// The ends when the reader's memory cannot be made whole after a child.
constexpr int kExitBlockNotRegrown = 255;
constexpr int kExitSwapFileNotRead = 254;
constexpr int kExitPageNotMapped = 253;
// ExecuteSwapped when nothing ran: nothing prepared, the swap-out or the shrink failed.
constexpr std::uint16_t kNotRun = 1;

// Module start-up: tells the machine where the program's memory block lies and installs
// SwapExitHandler at the head of the exit chain.
void StartSwapExecutor(screen::Session& session, ExecutorState& state);

// True when a swap is ready: expanded memory for the region, or a swap file created under the
// name (on a drive with more free space than the region). Refuses while one is prepared.
bool PrepareSwap(screen::Session& session, ExecutorState& state, std::size_t region_end,
                 const std::string& swap_file_name);
// 0 when the child ran, kNotRun, or the load-and-execute error. Ends the program at once with
// 255, 254 or 253 when the region cannot be brought back.
std::uint16_t ExecuteSwapped(screen::Session& session, ExecutorState& state,
                             const std::string& program, const std::string& tail);
// Frees the expanded memory, or closes and deletes the swap file.
void ReleaseSwap(screen::Session& session, ExecutorState& state);
void SwapExitHandler(screen::Session& session, ExecutorState& state);

}  // namespace exec
