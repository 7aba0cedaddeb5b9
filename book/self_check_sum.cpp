// The self-check sum over a whole book file held in memory.
#include "book/self_check_sum.h"

#include <numeric>

namespace book {

std::uint32_t ByteSum(std::span<const std::uint8_t> bytes) {
  return std::accumulate(bytes.begin(), bytes.end(), std::uint32_t{0});
}

std::optional<std::uint32_t> SelfCheckSum(std::span<const std::uint8_t> file) {
  if (file.size() < kSelfCheckMinFile) return std::nullopt;
  return ByteSum(file.subspan(0, kSelfCheckBlock)) +
         ByteSum(file.subspan(file.size() - kSelfCheckMinFile, kSelfCheckBlock));
}

}  // namespace book
