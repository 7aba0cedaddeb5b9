// A ZIP archive made in memory, as EPUB holds its documents: the entries in the order given, each
// stored or deflated, with fixed dates so the same entries always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace maker {

struct ZipEntry {
  std::string name;   // a path inside the archive, "/" between folders
  std::string bytes;
  bool deflate = true;  // false: stored as it is (an EPUB's mimetype must be)
};

std::vector<std::uint8_t> MakeZipArchive(const std::vector<ZipEntry>& entries);

}  // namespace maker
