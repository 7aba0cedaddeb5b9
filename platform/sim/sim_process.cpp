// The sim's process: a child is given the memory above the program's block, which it leaves
// overwritten with a pattern, so a swap-in that misses a byte shows in what the reader reads.
#include "platform/sim/sim_process.h"

#include <algorithm>

#include "platform/sim/sim_file_system.h"

namespace platform::sim {

// Simulates running child programs and managing expanded memory, so a test can check how a caller
// gives memory away and gets it back. The caller sets its block, shrinks it and executes a program
// from the scripted table, which spoils the bytes given up. Pages belong to handles and are
// reached through four frame slots, whose mapping can be saved and restored. An injected failure
// is taken before anything else in an operation, so that call changes nothing more.
void SimProcess::AddProgram(const std::string& path, Child child) {
  programs_[Upper(path)] = std::move(child);
}

void SimProcess::SetExpandedMemory(std::uint16_t pages, std::uint16_t frame_segment) {
  ems_present_ = true;
  free_pages_ = pages;
  frame_segment_ = frame_segment;
}

void SimProcess::FailNext(ProcessOp op, int code) { failures_[op] = code; }

int SimProcess::TakeFailure(ProcessOp op) {
  const auto it = failures_.find(op);
  if (it == failures_.end()) return 0;
  const int code = it->second;
  // The entry is erased as it is read, so one FailNext fails one call. A code of 0 counts as no
  // failure, and the operation goes ahead.
  failures_.erase(it);
  return code;
}

std::optional<SimProcess::Mapping> SimProcess::MappedAt(int physical_page) const {
  if (physical_page < 0 || physical_page >= kFramePages) return std::nullopt;
  return mapped_[static_cast<std::size_t>(physical_page)];
}

// --- Memory block and execution -------------------------------------------------------------

void SimProcess::SetProgramBlock(std::span<std::byte> block) {
  // Only a view is kept: the memory stays the caller's and must live as long as Execute may write
  // to it.
  block_ = block;
  block_size_ = block.size();
}

int SimProcess::ResizeProgramBlock(std::size_t size_bytes) {
  if (const int failure = TakeFailure(ProcessOp::Resize)) return failure;
  // The limit is the full block, not its present size, so a shrunken block can grow back.
  if (size_bytes > block_.size()) return kInsufficientMemory;
  block_size_ = size_bytes;
  return dos::kOk;
}

int SimProcess::Execute(const std::string& program, const std::string& tail) {
  if (const int failure = TakeFailure(ProcessOp::Execute)) return failure;
  const auto it = programs_.find(Upper(program));
  if (it == programs_.end()) return dos::kFileNotFound;
  calls_.push_back({program, tail, vectors_swapped_, block_size_});
  // Offsets count from the start of the block: with 100 bytes shrunk to 60, bytes 60 to 99 are
  // overwritten, byte 60 with 01h. This comes before the child runs, and an unknown program leaves
  // memory untouched.
  for (std::size_t i = block_size_; i < block_.size(); ++i) block_[i] = Pattern(i);
  // A program added without a child holds an empty function, and calling that would throw.
  if (it->second) it->second(calls_.back());
  return dos::kOk;
}

// --- Expanded memory ------------------------------------------------------------------------

Result<std::uint16_t> SimProcess::AllocatePages(std::uint16_t pages) {
  if (const int failure = TakeFailure(ProcessOp::AllocatePages)) return {0, failure};
  if (!ems_present_) return {0, ems::kInternalError};
  if (pages > free_pages_) return {0, ems::kNotEnoughPages};
  // The check above keeps this from wrapping below zero. A request for 0 pages passes and gets a
  // handle without pages.
  free_pages_ = static_cast<std::uint16_t>(free_pages_ - pages);
  const std::uint16_t handle = next_handle_++;
  handles_[handle].pages.resize(pages);
  return {handle, 0};
}

Result<std::uint16_t> SimProcess::PageFrameSegment() {
  if (const int failure = TakeFailure(ProcessOp::PageFrame)) return {0, failure};
  if (!ems_present_) return {0, ems::kInternalError};
  // A frame segment of 0 is returned as a success, so the caller has to test the value too.
  return {frame_segment_, 0};
}

int SimProcess::MapPage(std::uint16_t handle, std::uint16_t logical_page, int physical_page) {
  if (const int failure = TakeFailure(ProcessOp::MapPage)) return failure;
  const auto it = handles_.find(handle);
  if (it == handles_.end()) return ems::kInvalidHandle;
  if (physical_page < 0 || physical_page >= kFramePages) return ems::kPhysicalPageOutOfRange;
  if (logical_page >= it->second.pages.size()) return ems::kLogicalPageOutOfRange;
  mapped_[static_cast<std::size_t>(physical_page)] = Mapping{handle, logical_page};
  ++map_calls_;
  return 0;
}

std::span<std::byte> SimProcess::PhysicalPage(int physical_page) {
  const int page = std::clamp(physical_page, 0, kFramePages - 1);
  if (const std::optional<Mapping>& m = mapped_[static_cast<std::size_t>(page)]) {
    // The span is the handle's own page, not a copy, so writes reach it at once. Fetch it again
    // after a new mapping, and drop it once the handle is released.
    return handles_.at(m->handle).pages[m->logical_page];
  }
  // An unmapped slot shows its own part of a spare buffer; slot 2 starts two pages in.
  return std::span<std::byte>(unmapped_frame_)
      .subspan(static_cast<std::size_t>(page) * kEmsPageBytes, kEmsPageBytes);
}

int SimProcess::ReleasePages(std::uint16_t handle) {
  if (const int failure = TakeFailure(ProcessOp::ReleasePages)) return failure;
  const auto it = handles_.find(handle);
  if (it == handles_.end()) return ems::kInvalidHandle;
  free_pages_ = static_cast<std::uint16_t>(free_pages_ + it->second.pages.size());
  // Slots showing this handle are emptied before it goes, otherwise PhysicalPage would look up a
  // handle that no longer exists.
  for (std::optional<Mapping>& m : mapped_) {
    if (m && m->handle == handle) m.reset();
  }
  handles_.erase(it);
  return 0;
}

int SimProcess::SavePageMap(std::uint16_t handle) {
  if (const int failure = TakeFailure(ProcessOp::SavePageMap)) return failure;
  const auto it = handles_.find(handle);
  if (it == handles_.end()) return ems::kInvalidHandle;
  // All four slots are saved, whichever handles they show; a second save under the same handle
  // replaces the first.
  it->second.saved = mapped_;
  return 0;
}

int SimProcess::RestorePageMap(std::uint16_t handle) {
  if (const int failure = TakeFailure(ProcessOp::RestorePageMap)) return failure;
  const auto it = handles_.find(handle);
  if (it == handles_.end()) return ems::kInvalidHandle;
  if (!it->second.saved) return ems::kNoSavedMap;
  mapped_ = *it->second.saved;
  // A saved map serves once: restoring again without a new save gives kNoSavedMap.
  it->second.saved.reset();
  return 0;
}

}  // namespace platform::sim
