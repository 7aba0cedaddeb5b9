// The run time's heap: one fixed arena with a first-fit allocator. The reader takes its large
// buffers from here at fixed sizes, so the largest free block, heap top and heap end are real
// figures that the start-up memory check and the swapping executor read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

namespace platform {

class Heap {
 public:
  explicit Heap(std::size_t size_bytes);

  // nullptr when no free block is large enough (the run time turns that into error 203).
  std::byte* TryAllocate(std::size_t size_bytes);
  // Gives back a block taken by TryAllocate, with the same size. False (and nothing changed)
  // for a block that is not in use: outside the arena, or overlapping free space.
  bool Release(std::byte* block, std::size_t size_bytes);

  std::size_t LargestFreeBlock() const;
  std::size_t TotalFree() const;
  std::size_t size_bytes() const { return size_bytes_; }
  // The offset in the arena one past the highest byte in use.
  std::size_t HeapTop() const;
  // The arena itself: the program's memory block, which the swapping executor moves out and back.
  std::span<std::byte> Memory() { return {arena_.get(), size_bytes_}; }
  // Blocks are only cut below this offset (the arena's size until the memory block is shrunk and
  // not granted again).
  void SetUsableEnd(std::size_t end_offset) { usable_end_ = end_offset; }

 private:
  struct FreeBlock {
    std::size_t offset = 0;
    std::size_t size_bytes = 0;
  };
  struct FreeArena {
    void operator()(std::byte* arena) const { std::free(arena); }
  };
  std::size_t size_bytes_ = 0;
  // Zeroed by calloc: a large arena is mapped on demand, so its pages cost memory only once
  // they are used, whatever size the reader was given.
  std::unique_ptr<std::byte[], FreeArena> arena_;
  std::size_t usable_end_ = SIZE_MAX;
  std::vector<FreeBlock> free_;  // sorted by offset, adjacent blocks merged
};

}  // namespace platform
