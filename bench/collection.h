// An archivist's figures: mkbook info over a folder of 1,000 books beside file(1) over the same
// folder, and the EPUB export of the largest book the format allows.
#pragma once

namespace bench {

void PrintCollection();

}  // namespace bench
