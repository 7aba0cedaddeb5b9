// The whole-program figures beside less, and the maker's compression beside the code's optimum
// and gzip -9, and the whole-book search beside grep, printed as tables.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace bench {

// The median of several runs, with the lowest and highest beside it.
struct Summary {
  double median = 0, low = 0, high = 0;
};
Summary Summarise(std::vector<double> values);
std::string Format(const Summary& summary);  // "median [lowest-highest]", one decimal
// A steady clock's span in milliseconds.
double Ms(std::chrono::steady_clock::duration span);

void PrintSideBySide();
void PrintCompression();
void PrintBookSearch();

}  // namespace bench
