// The whole-program figures beside less, and the maker's compression beside the code's optimum
// and gzip -9, printed as tables.
#pragma once

namespace bench {

void PrintSideBySide();
void PrintCompression();

}  // namespace bench
