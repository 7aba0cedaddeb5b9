// Whole-file reads that say why they failed, never the stream library's own words.
#include "maker/source_file.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "maker/maker_error.h"
#include "platform/file_kind.h"

namespace maker {

namespace {

[[noreturn]] void CannotRead(const std::filesystem::path& path, const std::string& reason) {
  throw MakerError(path.string() + ": cannot be read (" + reason + ")");
}

std::string ErrnoText() { return std::generic_category().message(errno != 0 ? errno : EIO); }

}  // namespace

std::string ReadWholeFile(const std::filesystem::path& path, const SizeLimit& limit) {
  std::error_code status_error;
  const std::filesystem::file_status status = std::filesystem::status(path, status_error);
  if (status_error) CannotRead(path, status_error.message());
  if (std::filesystem::is_directory(status)) throw MakerError(path.string() + " is a directory");
  if (!std::filesystem::is_regular_file(status)) {
    throw MakerError(path.string() + " is " + platform::NotARegularFile(status.type()) +
                     ", not a regular file");
  }
  const auto too_large = [&](std::uintmax_t size) {
    return MakerError(path.string() + " is " + std::to_string(size) + " bytes; " + limit.what +
                      " can be at most " + std::to_string(limit.bytes) + " bytes");
  };
  std::error_code size_error;
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  if (size_error) CannotRead(path, size_error.message());
  if (size > limit.bytes) throw too_large(size);
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) CannotRead(path, ErrnoText());
  // Read up to one byte past the limit: a file that grew meanwhile is refused all the same.
  std::string bytes(static_cast<std::size_t>(limit.bytes) + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) CannotRead(path, ErrnoText());
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > limit.bytes) throw too_large(bytes.size());
  return bytes;
}

}  // namespace maker
