// The self-check total over the two covered blocks (they overlap in a short file).
#include "maker/self_check_sum.h"

#include <numeric>

namespace maker {

std::optional<std::uint32_t> SelfCheckSum(std::span<const std::uint8_t> file) {
  if (file.size() < kSelfCheckMinFile) return std::nullopt;
  const auto first = file.subspan(0, kSelfCheckBlock);
  const auto second = file.subspan(file.size() - kSelfCheckMinFile, kSelfCheckBlock);
  std::uint32_t total = std::accumulate(first.begin(), first.end(), std::uint32_t{0});
  return std::accumulate(second.begin(), second.end(), total);
}

}  // namespace maker
