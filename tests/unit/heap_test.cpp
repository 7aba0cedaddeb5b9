// Tests of the first-fit heap: its figures after every step and the blocks it refuses.
#include "platform/heap.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

using platform::Heap;

// One step of a scripted heap session: take a block of `size` (remembered under `name`) or give
// one back, then check the figures.
struct Step {
  char op;  // 'a' allocate, 'r' release
  // Index into the eight block slots of the test body, so 0 to 7.
  int name;
  // A release passes it to the heap again, so it repeats the size the block was taken with.
  std::size_t size;
  long expected_offset;  // for 'a': where the block starts, -1 for no block
  // The largest single hole, not the sum of the holes.
  std::size_t largest;
  // Offset just past the highest block in use, 0 when nothing is in use.
  std::size_t top;
};

struct Case {
  std::string title;
  std::size_t arena;
  std::vector<Step> steps;
};

class HeapTable : public testing::TestWithParam<Case> {};

// Runs one script on a fresh heap. The figures are compared after refused requests too, which
// shows that a refusal changes nothing.
TEST_P(HeapTable, FirstFitFiguresAfterEveryStep) {
  const Case& c = GetParam();
  SCOPED_TRACE(c.title);
  Heap heap(c.arena);
  std::vector<std::byte*> blocks(8, nullptr);
  // On an empty heap first fit answers at the start of the arena, so a request of no bytes yields
  // the address the offsets count from. It is given back before the first step, since the scripts
  // assume an empty heap.
  const std::byte* base = heap.TryAllocate(0);
  ASSERT_NE(base, nullptr);
  ASSERT_TRUE(heap.Release(const_cast<std::byte*>(base), 0));
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& s = c.steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1));
    if (s.op == 'a') {
      blocks[s.name] = heap.TryAllocate(s.size);
      if (s.expected_offset < 0) {
        EXPECT_EQ(blocks[s.name], nullptr);
      } else {
        // Fatal, because the subtraction below has no meaning on a null pointer.
        ASSERT_NE(blocks[s.name], nullptr);
        EXPECT_EQ(blocks[s.name] - base, s.expected_offset);
      }
    } else {
      EXPECT_TRUE(heap.Release(blocks[s.name], s.size));
    }
    EXPECT_EQ(heap.LargestFreeBlock(), s.largest);
    EXPECT_EQ(heap.HeapTop(), s.top);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeapTable,
    testing::Values(Case{"sizes round up to 8 bytes",
                         64,
                         {{'a', 0, 1, 0, 56, 8}, {'a', 1, 9, 8, 40, 24}, {'a', 2, 40, 24, 0, 64}}},
                    Case{"a request larger than any free block fails",
                         64,
                         {{'a', 0, 16, 0, 48, 16},
                          {'a', 1, 16, 16, 32, 32},
                          {'a', 2, 16, 32, 16, 48},
                          {'r', 1, 16, 0, 16, 48},
                          {'a', 3, 24, -1, 16, 48}}},
                    Case{"the first hole large enough is used",
                         96,
                         {{'a', 0, 16, 0, 80, 16},
                          {'a', 1, 8, 16, 72, 24},
                          {'a', 2, 32, 24, 40, 56},
                          {'a', 3, 8, 56, 32, 64},
                          {'r', 0, 16, 0, 32, 64},
                          {'r', 2, 32, 0, 32, 64},
                          {'a', 4, 16, 0, 32, 64},
                          {'a', 5, 24, 24, 32, 64}}},
                    Case{"freed neighbours merge both ways and the top falls",
                         64,
                         {{'a', 0, 16, 0, 48, 16},
                          {'a', 1, 16, 16, 32, 32},
                          {'a', 2, 16, 32, 16, 48},
                          {'r', 0, 16, 0, 16, 48},
                          {'r', 2, 16, 0, 32, 32},
                          {'r', 1, 16, 0, 64, 0}}}),
    [](const testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

TEST(Heap, ReleaseRefusesBlocksNotInUse) {
  Heap heap(128);
  std::byte* a = heap.TryAllocate(32);
  std::byte outside{};
  EXPECT_FALSE(heap.Release(&outside, 8));
  EXPECT_FALSE(heap.Release(a + 4, 8));   // not on a block boundary
  EXPECT_FALSE(heap.Release(a + 32, 8));  // free space
  EXPECT_FALSE(heap.Release(a, 200));     // runs past the arena
  // A size this large would wrap round if it were added to the address or rounded up, and might
  // then pass a range check.
  EXPECT_FALSE(heap.Release(a, SIZE_MAX));
  EXPECT_TRUE(heap.Release(a, 32));
  EXPECT_FALSE(heap.Release(a, 32));  // given back twice
  // Only the one accepted release counts: had a refused one been booked, the sum would differ from
  // the arena.
  EXPECT_EQ(heap.TotalFree(), 128u);
  EXPECT_EQ(heap.LargestFreeBlock(), 128u);
}

TEST(Heap, SizesNearTheTopOfSizeTFail) {
  Heap heap(128);
  // Rounding up to 8 adds 7 first: SIZE_MAX - 6 + 7 wraps to 0, which would pass for a request of
  // no bytes and succeed. 129 wraps nothing but is one byte more than the arena.
  for (std::size_t size : {SIZE_MAX, SIZE_MAX - 6, std::size_t{129}}) {
    EXPECT_EQ(heap.TryAllocate(size), nullptr) << size;
  }
  EXPECT_EQ(heap.TotalFree(), 128u);
}

}  // namespace
