// Reading a whole file (or a book record by record) for the maker, with the reason in words when it cannot be read, and the
// largest file of each kind it reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "maker/book_file.h"

namespace maker {

// No sound source comes near these sizes; a file past one (a chapter linked to a device, a log
// grown by a fault) is refused before anything of it is read.
struct SizeLimit {
  std::uintmax_t bytes = 0;
  const char* what = "";  // "a chapter text"
};
inline constexpr SizeLimit kManifestLimit{1 << 20, "a book.toml"};
// 790 lines of 80 characters, each up to 3 bytes in UTF-8, and room for marks and blanks.
inline constexpr SizeLimit kChapterTextLimit{1 << 20, "a chapter text"};
// 1,500 words with definitions of up to 2,000 characters, each up to 3 bytes in UTF-8.
inline constexpr SizeLimit kDictionarySourceLimit{16 << 20, "a dictionary source"};
inline constexpr SizeLimit kFontFileLimit{1 << 20, "a font file"};
inline constexpr SizeLimit kViewerLimit{64 << 20, "a viewer"};
// The viewer, 250 chapters of 50,000 bytes with their entries, a dictionary block, a font and
// the fixed records.
inline constexpr SizeLimit kBookLimit{
    kViewerLimit.bytes + 250 * (81 + 50'000) + (4 << 20) + (8 << 10), "a book"};

// The file's bytes. Throws MakerError "PATH is a directory", "PATH is a FIFO, not a regular
// file" (a device, a socket likewise), "PATH is N bytes; a chapter text can be at most M bytes"
// or "PATH: cannot be read (REASON)", REASON being the system's words.
std::string ReadWholeFile(const std::filesystem::path& path, const SizeLimit& limit);

// The size of a regular file; throws MakerError as ReadWholeFile does for anything else.
std::uintmax_t RegularFileSize(const std::filesystem::path& path);

// A book file read record by record where its offsets point, never whole; opening it refuses
// what ReadWholeFile refuses.
class BookFileBytes : public BookBytes {
 public:
  explicit BookFileBytes(const std::filesystem::path& path);
  std::uint64_t Size() const override { return size_; }
  std::vector<std::uint8_t> Read(std::uint64_t offset, std::size_t count) override;

 private:
  std::filesystem::path path_;
  std::uint64_t size_;
  std::ifstream in_;
};

}  // namespace maker
