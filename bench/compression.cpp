// The maker's nibble code on real texts (the licence texts of /usr/share/common-licenses): its
// size beside the best the code allows (the 15 most frequent characters in half a byte, every
// other one in three halves, the line ends counted) and beside gzip -9 of the same file.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "maker/code_page_text.h"
#include "maker/text_encoder.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// Works from character counts alone, without encoding anything: only a character's rank by
// frequency decides its cost. Fifteen characters used 10 times each and a sixteenth used 3 times
// cost 150 + 9 = 159 halves, which is 80 bytes.
std::size_t Optimum(const std::vector<std::string>& lines) {
  std::array<std::size_t, 256> counts{};
  for (const std::string& line : lines) {
    for (const unsigned char c : line) ++counts[c];
  }
  // The strings hold no line ends, so one is added for each line, before the sort, so that it
  // competes for a short code like any character.
  counts[maker::kLineEnd] += lines.size();
  std::sort(counts.begin(), counts.end(), std::greater<>());
  std::size_t halves = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) halves += counts[i] * (i < 15 ? 1 : 3);
  // An odd half still takes up a whole byte.
  return (halves + 1) / 2;
}

// Returns 0 when the pipe cannot be opened or no number is read from it; the caller then prints a
// ratio of 0.00 instead of dividing.
std::size_t GzipBytes(const fs::path& file) {
  const std::string command = "gzip -9 -c '" + file.string() + "' | wc -c";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return 0;
  unsigned long bytes = 0;
  if (std::fscanf(pipe, "%lu", &bytes) != 1) bytes = 0;
  ::pclose(pipe);
  return bytes;
}

}  // namespace

void PrintCompression() {
  std::printf("\nThe maker's compression on /usr/share/common-licenses\n\n");
  std::printf("%-12s %9s %9s %9s %12s %9s %11s\n", "text", "bytes", "maker", "optimum",
              "maker/opt.", "gzip -9", "maker/gzip");
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator("/usr/share/common-licenses")) {
    // is_regular_file follows links, so the second test is what keeps a text reachable under
    // several names from being counted twice.
    if (entry.is_regular_file() && !entry.is_symlink()) files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting keeps the rows in the same order between runs.
  std::sort(files.begin(), files.end());
  std::size_t total_maker = 0, total_optimum = 0, total_gzip = 0, total_bytes = 0;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> lines;
    try {
      lines = maker::Utf8ToCodePageLines(text, file.filename().string());
    } catch (const std::exception&) {
      continue;  // a text the maker refuses is no figure
    }
    const std::size_t made = maker::EncodeText(lines).bytes.size();
    const std::size_t optimum = Optimum(lines);
    const std::size_t gzip = GzipBytes(file);
    total_bytes += text.size(), total_maker += made, total_optimum += optimum, total_gzip += gzip;
    std::printf("%-12s %9zu %9zu %9zu %12.3f %9zu %11.2f\n", file.filename().c_str(), text.size(),
                made, optimum, static_cast<double>(made) / static_cast<double>(optimum), gzip,
                gzip > 0 ? static_cast<double>(made) / static_cast<double>(gzip) : 0.0);
  }
  // Ratios of the sums, not means of the rows, so long texts weigh more: 100/80 and 1000/1000 give
  // 1100/1080 = 1.019, not 1.125.
  std::printf("%-12s %9zu %9zu %9zu %12.3f %9zu %11.2f\n", "all", total_bytes, total_maker,
              total_optimum, static_cast<double>(total_maker) / static_cast<double>(total_optimum),
              total_gzip, static_cast<double>(total_maker) / static_cast<double>(total_gzip));
}

}  // namespace bench
