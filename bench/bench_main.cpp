// make bench: the whole-program figures beside less, the web reader beside the window build,
// the maker's compression, mkbook info over a folder of books beside file(1) and the largest
// EPUB export, the whole-book search beside grep, then the in-process benchmarks (Google
// Benchmark), with ExpandText's share of memcpy's speed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/collection.h"
#include "bench/side_by_side.h"
#include "bench/web_beside_window.h"

namespace {

// Keeps the median time of each benchmark while the console shows them all.
class MedianKeeper : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name == "median")
        medians_ns[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians_ns;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--window-reader") return bench::RunWindowReader(argv[2]);
  bench::PrintSideBySide();
  bench::PrintWebBesideWindow();
  bench::PrintCompression();
  bench::PrintCollection();
  bench::PrintBookSearch();
  std::printf("\n");
  std::vector<char*> arguments(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=5";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  arguments.push_back(repetitions.data());
  arguments.push_back(aggregates.data());
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  MedianKeeper keeper;
  benchmark::RunSpecifiedBenchmarks(&keeper);
  const double expand = keeper.medians_ns["BM_ExpandText"];
  const double copy = keeper.medians_ns["BM_MemcpySameLines"];
  if (expand > 0 && copy > 0) {
    std::printf(
        "\nExpandText: %.1f us, memcpy of the same lines: %.1f us, ExpandText/memcpy speed %.3f\n",
        expand / 1000, copy / 1000, copy / expand);
  }
  benchmark::Shutdown();
}
