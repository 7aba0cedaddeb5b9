// Whole-file reads that say why they failed, never the stream library's own words.
#include "maker/source_file.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "maker/maker_error.h"

namespace maker {

namespace {

[[noreturn]] void CannotRead(const std::filesystem::path& path, const std::string& reason) {
  throw MakerError(path.string() + ": cannot be read (" + reason + ")");
}

std::string ErrnoText() { return std::generic_category().message(errno != 0 ? errno : EIO); }

}  // namespace

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::error_code status_error;
  const std::filesystem::file_status status = std::filesystem::status(path, status_error);
  if (status_error) CannotRead(path, status_error.message());
  if (std::filesystem::is_directory(status)) throw MakerError(path.string() + " is a directory");
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) CannotRead(path, ErrnoText());
  try {
    in.exceptions(std::ios::badbit);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    CannotRead(path, ErrnoText());
  }
}

}  // namespace maker
