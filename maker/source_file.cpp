// Whole-file reads that say why they failed, never the stream library's own words.
#include "maker/source_file.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "maker/maker_error.h"
#include "platform/file_kind.h"
#include "platform/visible_text.h"

namespace maker {

namespace {

// Turns a path into checked bytes, or into a MakerError naming the path and the reason. Both
// readers begin at RegularFileSize, so a directory, FIFO or device is refused before it is opened.
// ReadWholeFile then holds the file against a limit before and after reading, while BookFileBytes
// keeps the stream open and fetches ranges on request. Both clear errno before a stream operation,
// because the failure text is taken from it.
[[noreturn]] void CannotRead(const std::filesystem::path& path, const std::string& reason) {
  throw MakerError(platform::VisibleText(path.string()) + ": cannot be read (" + reason + ")");
}

// A stream may fail without setting errno; EIO then stands in, so the message never gives
// "success" as its reason.
std::string ErrnoText() { return std::generic_category().message(errno != 0 ? errno : EIO); }

}  // namespace

std::uintmax_t RegularFileSize(const std::filesystem::path& path) {
  // status follows symbolic links, so a link is judged by what it points to.
  std::error_code status_error;
  const std::filesystem::file_status status = std::filesystem::status(path, status_error);
  if (status_error) CannotRead(path, status_error.message());
  if (std::filesystem::is_directory(status))
    throw MakerError(platform::VisibleText(path.string()) + " is a directory");
  if (!std::filesystem::is_regular_file(status)) {
    throw MakerError(platform::VisibleText(path.string()) + " is " +
                     platform::NotARegularFile(status.type()) + ", not a regular file");
  }
  std::error_code size_error;
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  if (size_error) CannotRead(path, size_error.message());
  return size;
}

std::string ReadWholeFile(const std::filesystem::path& path, const SizeLimit& limit) {
  const auto too_large = [&](std::uintmax_t size) {
    return MakerError(platform::VisibleText(path.string()) + " is " + std::to_string(size) +
                      " bytes; " + limit.what + " can be at most " + std::to_string(limit.bytes) +
                      " bytes");
  };
  const std::uintmax_t size = RegularFileSize(path);
  // The limit itself is allowed: a file of exactly limit.bytes passes.
  if (size > limit.bytes) throw too_large(size);
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) CannotRead(path, ErrnoText());
  // Read up to one byte past the limit: a file that grew meanwhile is refused all the same.
  std::string bytes(static_cast<std::size_t>(limit.bytes) + 1, '\0');
  // A file shorter than the buffer ends this read with eofbit and failbit, which is the normal
  // case; only badbit counts as an error, and gcount gives the true length.
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) CannotRead(path, ErrnoText());
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > limit.bytes) throw too_large(bytes.size());
  return bytes;
}

BookFileBytes::BookFileBytes(const std::filesystem::path& path)
    : path_(path), size_(RegularFileSize(path)) {
  // Unbuffered: each record is read once where it lies, so a buffer would only copy it twice.
  in_.rdbuf()->pubsetbuf(nullptr, 0);
  errno = 0;
  // The file is opened after pubsetbuf, since a buffer request on an open file may have no effect.
  in_.open(path, std::ios::binary);
  if (!in_) CannotRead(path, ErrnoText());
}

std::vector<std::uint8_t> BookFileBytes::Read(std::uint64_t offset, std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  errno = 0;
  in_.seekg(static_cast<std::streamoff>(offset));
  in_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  if (in_.bad()) CannotRead(path_, ErrnoText());
  // A short read does not set badbit, so only the count shows it; callers get exactly count bytes
  // or an exception.
  if (static_cast<std::size_t>(in_.gcount()) != count) {
    CannotRead(path_, "it became shorter while it was read");
  }
  return bytes;
}

}  // namespace maker
