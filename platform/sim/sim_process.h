// The sim machine's process services: the program's memory block with resizes that can fail,
// programs the test scripts (what each does while it runs, and every call recorded), and an
// expanded-memory manager with a page count, a page frame and failures on demand.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"

namespace platform::sim {

enum class ProcessOp : std::uint8_t {
  Resize,
  Execute,
  AllocatePages,
  PageFrame,
  MapPage,
  ReleasePages,
  SavePageMap,
  RestorePageMap,
};

// Expanded-memory manager statuses.
namespace ems {
constexpr int kInternalError = 0x80;
constexpr int kInvalidHandle = 0x83;
constexpr int kNotEnoughPages = 0x88;
constexpr int kLogicalPageOutOfRange = 0x8a;
constexpr int kPhysicalPageOutOfRange = 0x8b;
constexpr int kNoSavedMap = 0x8e;
}  // namespace ems

// One load-and-execute as the sim saw it.
struct ExecCall {
  std::string program;
  std::string tail;
  bool vectorsSwapped = false;     // the start-up vectors were in place while it ran
  std::size_t blockSizeBytes = 0;  // the program's memory block while it ran
};

class SimProcess : public Process {
 public:
  static constexpr int kFramePages = 4;
  static constexpr std::uint16_t kDefaultFrameSegment = 0xe000;
  static constexpr int kInsufficientMemory = 8;

  // What a scripted program does while it runs.
  using Child = std::function<void(const ExecCall&)>;

  // --- Set-up and inspection by tests -------------------------------------------------------
  // A program that can be started by its path (case-insensitive); any other path is not found.
  void AddProgram(const std::string& path, Child child = {});
  const std::vector<ExecCall>& calls() const { return calls_; }
  // Expanded memory present with this many pages free; frame segment 0 means no page frame.
  void SetExpandedMemory(std::uint16_t pages, std::uint16_t frame_segment = kDefaultFrameSegment);
  // The next call of op fails with the code, without any effect.
  void FailNext(ProcessOp op, int code);
  // Where swap files go ("\\" until told otherwise); empty: nowhere.
  void SetSwapDirectory(std::string directory) { swap_directory_ = std::move(directory); }
  std::uint16_t freePages() const { return free_pages_; }
  int allocatedHandles() const { return static_cast<int>(handles_.size()); }
  int mapCalls() const { return map_calls_; }
  struct Mapping {
    std::uint16_t handle = 0;
    std::uint16_t logical_page = 0;
    bool operator==(const Mapping&) const = default;
  };
  std::optional<Mapping> MappedAt(int physical_page) const;
  // The byte a child leaves at offset i of the memory it was given.
  static std::byte Pattern(std::size_t i) { return static_cast<std::byte>(0xa5 ^ (i * 7)); }

  // --- Process ------------------------------------------------------------------------------
  void SetProgramBlock(std::span<std::byte> block) override;
  std::size_t ProgramBlockSize() override { return block_size_; }
  int ResizeProgramBlock(std::size_t size_bytes) override;
  void SwapVectors() override { vectors_swapped_ = !vectors_swapped_; }
  int Execute(const std::string& program, const std::string& tail) override;
  std::string SwapDirectory() override { return swap_directory_; }
  bool ExpandedMemoryPresent() override { return ems_present_; }
  Result<std::uint16_t> AllocatePages(std::uint16_t pages) override;
  Result<std::uint16_t> PageFrameSegment() override;
  int MapPage(std::uint16_t handle, std::uint16_t logical_page, int physical_page) override;
  std::span<std::byte> PhysicalPage(int physical_page) override;
  int ReleasePages(std::uint16_t handle) override;
  int SavePageMap(std::uint16_t handle) override;
  int RestorePageMap(std::uint16_t handle) override;

 private:
  using Page = std::array<std::byte, kEmsPageBytes>;
  using PageMap = std::array<std::optional<Mapping>, kFramePages>;
  struct Handle {
    std::vector<Page> pages;
    std::optional<PageMap> saved;
  };
  int TakeFailure(ProcessOp op);

  std::span<std::byte> block_;
  std::size_t block_size_ = 0;
  bool vectors_swapped_ = false;
  std::map<std::string, Child> programs_;  // by upper-case path
  std::vector<ExecCall> calls_;
  std::map<ProcessOp, int> failures_;

  bool ems_present_ = false;
  std::uint16_t free_pages_ = 0;
  std::uint16_t frame_segment_ = 0;
  std::uint16_t next_handle_ = 1;
  std::map<std::uint16_t, Handle> handles_;
  PageMap mapped_{};
  std::vector<std::byte> unmapped_frame_ = std::vector<std::byte>(kFramePages * kEmsPageBytes);
  int map_calls_ = 0;
  std::string swap_directory_ = "\\";
};

}  // namespace platform::sim
