// The whole-program figures beside less, and the maker's compression beside the code's optimum
// and gzip -9, and the whole-book search beside grep, printed as tables.
#pragma once

namespace bench {

void PrintSideBySide();
void PrintCompression();
void PrintBookSearch();

}  // namespace bench
