// The first-fit arena: blocks are cut from the lowest free block that is large enough, in
// 8-byte units, and merged with their neighbours when given back.
#include "platform/heap.h"

#include <algorithm>
#include <new>

namespace platform {
namespace {

constexpr std::size_t kGranularityBytes = 8;

std::size_t Rounded(std::size_t size_bytes) {
  const std::size_t size = std::max<std::size_t>(size_bytes, 1);
  return (size + kGranularityBytes - 1) / kGranularityBytes * kGranularityBytes;
}

}  // namespace

Heap::Heap(std::size_t size_bytes)
    : size_bytes_(size_bytes / kGranularityBytes * kGranularityBytes),
      arena_(static_cast<std::byte*>(std::calloc(std::max<std::size_t>(size_bytes_, 1), 1))) {
  if (!arena_) throw std::bad_alloc();
  if (size_bytes_ > 0) free_.push_back({0, size_bytes_});
}

std::byte* Heap::TryAllocate(std::size_t size_bytes) {
  // Checked before rounding, which would wrap a size near the top of size_t to a tiny one.
  if (size_bytes > size_bytes_) return nullptr;
  const std::size_t size = Rounded(size_bytes);
  for (auto it = free_.begin(); it != free_.end(); ++it) {
    if (it->size_bytes < size) continue;
    if (it->offset + size > usable_end_) break;  // the blocks after it lie higher still
    std::byte* block = arena_.get() + it->offset;
    it->offset += size;
    it->size_bytes -= size;
    if (it->size_bytes == 0) free_.erase(it);
    return block;
  }
  return nullptr;
}

bool Heap::Release(std::byte* block, std::size_t size_bytes) {
  if (block < arena_.get() || block >= arena_.get() + size_bytes_) return false;
  if (size_bytes > size_bytes_) return false;
  const std::size_t offset = static_cast<std::size_t>(block - arena_.get());
  const std::size_t size = Rounded(size_bytes);
  if (offset % kGranularityBytes != 0 || size > size_bytes_ - offset) return false;
  const auto next = std::find_if(free_.begin(), free_.end(),
                                 [&](const FreeBlock& b) { return b.offset > offset; });
  // A block that overlaps a free one was never taken, or was given back already.
  if (next != free_.end() && offset + size > next->offset) return false;
  if (next != free_.begin()) {
    const FreeBlock& before = *std::prev(next);
    if (before.offset + before.size_bytes > offset) return false;
  }
  auto it = free_.insert(next, {offset, size});
  if (std::next(it) != free_.end() && it->offset + it->size_bytes == std::next(it)->offset) {
    it->size_bytes += std::next(it)->size_bytes;
    free_.erase(std::next(it));
  }
  if (it != free_.begin()) {
    auto before = std::prev(it);
    if (before->offset + before->size_bytes == it->offset) {
      before->size_bytes += it->size_bytes;
      free_.erase(it);
    }
  }
  return true;
}

std::size_t Heap::LargestFreeBlock() const {
  std::size_t largest = 0;
  for (const FreeBlock& b : free_) {
    if (b.offset >= usable_end_) break;
    largest = std::max(largest, std::min(b.size_bytes, usable_end_ - b.offset));
  }
  return largest;
}

std::size_t Heap::TotalFree() const {
  std::size_t total = 0;
  for (const FreeBlock& b : free_) total += b.size_bytes;
  return total;
}

std::size_t Heap::HeapTop() const {
  if (!free_.empty() && free_.back().offset + free_.back().size_bytes == size_bytes_) {
    return free_.back().offset;
  }
  return size_bytes_;
}

}  // namespace platform
