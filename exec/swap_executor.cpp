// Moving the swap region out and back: 16 KB expanded-memory pages through physical page 0 of
// the frame with the page map saved around each pass, or 32 KB pieces of the swap file.
#include "exec/swap_executor.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <span>

namespace exec {
namespace {

constexpr std::size_t kPageBytes = platform::Process::kEmsPageBytes;
constexpr int kFramePage = 0;
constexpr std::uint8_t kSwapFileAttributes = platform::attr::kHidden | platform::attr::kSystem;

enum class SwapMode : std::uint8_t { File, Ems };

// What ExecuteSwapped keeps outside the region while the region is gone.
struct Resident {
  SwapMode mode = SwapMode::File;
  std::int32_t regionSize = 0;
  std::uint16_t emsHandle = 0;
  platform::FileHandle swapFile = -1;
  std::size_t savedBlockSize = 0;
  std::uint16_t result = kNotRun;
};

std::span<std::byte> Region(screen::Session& session, std::int32_t size) {
  return session.run_time.heap().Memory().first(static_cast<std::size_t>(size));
}

// Each piece is read or written whole, or the pass fails.
bool FilePass(screen::Session& session, const Resident& r, bool out) {
  platform::FileSystem& files = session.machine.files();
  if (files.Seek(r.swapFile, 0) != platform::dos::kOk) return false;
  const std::span<std::byte> region = Region(session, r.regionSize);
  for (std::size_t done = 0; done < region.size(); done += kFilePieceBytes) {
    const std::size_t piece = std::min(kFilePieceBytes, region.size() - done);
    const platform::Result<std::size_t> moved = out ? files.Write(r.swapFile, &region[done], piece)
                                                    : files.Read(r.swapFile, &region[done], piece);
    if (!moved.ok() || moved.value != piece) return false;
  }
  return true;
}

// Page k of the handle holds the region from k * 16 KB on. The page map in force is saved
// and restored around the pass, so whoever mapped the frame before finds it as it was.
bool EmsPass(screen::Session& session, const Resident& r, bool out) {
  platform::Process& process = session.machine.process();
  process.SavePageMap(r.emsHandle);
  const std::span<std::byte> region = Region(session, r.regionSize);
  for (std::size_t done = 0, k = 0; done < region.size(); done += kPageBytes, ++k) {
    if (process.MapPage(r.emsHandle, static_cast<std::uint16_t>(k), kFramePage) != 0) return false;
    const std::size_t piece = std::min(kPageBytes, region.size() - done);
    const std::span<std::byte> frame = process.PhysicalPage(kFramePage);
    if (out) {
      std::memcpy(frame.data(), &region[done], piece);
    } else {
      std::memcpy(&region[done], frame.data(), piece);
    }
  }
  process.RestorePageMap(r.emsHandle);
  return true;
}

}  // namespace

void StartSwapExecutor(screen::Session& session, ExecutorState& state) {
  session.machine.process().SetProgramBlock(session.run_time.heap().Memory());
  session.run_time.AddExitProcedure([&session, &state] { SwapExitHandler(session, state); });
}

bool PrepareSwap(screen::Session& session, ExecutorState& state, std::size_t region_end,
                 const std::string& swap_file_name) {
  if (state.emsAllocated || state.swapFileCreated) return false;
  if (region_end == 0 || region_end > INT32_MAX) return false;
  state.regionSize = static_cast<std::int32_t>(region_end);
  const std::size_t region = region_end;

  platform::Process& process = session.machine.process();
  const std::size_t pages = (region + kPageBytes - 1) / kPageBytes;
  if (state.UseEms && process.ExpandedMemoryPresent() && pages <= UINT16_MAX) {
    const platform::Result<std::uint16_t> handle =
        process.AllocatePages(static_cast<std::uint16_t>(pages));
    if (handle.ok()) {
      state.emsHandle = handle.value;
      state.emsAllocated = true;
      const platform::Result<std::uint16_t> frame = process.PageFrameSegment();
      const std::uint16_t segment = frame.ok() ? frame.value : 0;
      if (segment != 0) {
        state.pageFrameSegment = segment;
        return true;
      }
      process.ReleasePages(state.emsHandle);
      state.emsAllocated = false;
    }
  }

  // A longer name would be cut into another file's name: no swap file then.
  if (swap_file_name.empty() || swap_file_name.size() > kMaxSwapFileName) return false;
  state.swapFileName = swap_file_name;
  platform::FileSystem& files = session.machine.files();
  // Compared in 64 bits: a large disk's free space is never wrapped into a negative figure.
  const platform::Result<std::uint64_t> free = files.FreeSpace(swap_file_name);
  if (free.ok() && free.value > region) {
    const platform::Result<platform::FileHandle> file =
        files.CreateSwapFile(state.swapFileName, kSwapFileAttributes);
    if (file.ok()) {
      state.swapFileHandle = file.value;
      state.swapFileCreated = true;
    }
  }
  return state.swapFileCreated;
}

std::uint16_t ExecuteSwapped(screen::Session& session, ExecutorState& state,
                             const std::string& program, const std::string& tail) {
  Resident r;
  r.regionSize = state.regionSize;
  r.emsHandle = state.emsHandle;
  r.swapFile = state.swapFileHandle;

  if (state.emsAllocated) {
    if (!EmsPass(session, r, true)) return kNotRun;
    r.mode = SwapMode::Ems;
  } else if (state.swapFileCreated) {
    if (!FilePass(session, r, true)) return kNotRun;
    r.mode = SwapMode::File;
  } else {
    return kNotRun;
  }

  platform::Process& process = session.machine.process();
  r.savedBlockSize = process.ProgramBlockSize();
  const std::string command_tail = tail.substr(0, kMaxCommandTail);
  // The block ends where the region starts: the whole arena goes to the child.
  if (process.ResizeProgramBlock(0) != platform::dos::kOk) return r.result;

  // The program's path is given whole: cut, it would name another program or none.
  const int error = process.Execute(program, command_tail);
  r.result = static_cast<std::uint16_t>(error);

  if (process.ResizeProgramBlock(r.savedBlockSize) != platform::dos::kOk) {
    session.run_time.EndAtOnce(kExitBlockNotRegrown);
  }
  if (r.mode == SwapMode::File && !FilePass(session, r, false)) {
    session.run_time.EndAtOnce(kExitSwapFileNotRead);
  }
  if (r.mode == SwapMode::Ems && !EmsPass(session, r, false)) {
    session.run_time.EndAtOnce(kExitPageNotMapped);
  }
  return r.result;
}

void ReleaseSwap(screen::Session& session, ExecutorState& state) {
  if (state.emsAllocated) {
    session.machine.process().ReleasePages(state.emsHandle);
    state.emsAllocated = false;
  } else if (state.swapFileCreated) {
    platform::FileSystem& files = session.machine.files();
    files.Close(state.swapFileHandle);
    files.SetAttributes(state.swapFileName, 0);
    files.Erase(state.swapFileName);
    state.swapFileCreated = false;
  }
}

// The exit chain has already taken this procedure out of its slot, so the chain goes on with
// the one installed before it.
void SwapExitHandler(screen::Session& session, ExecutorState& state) {
  ReleaseSwap(session, state);
}

}  // namespace exec
