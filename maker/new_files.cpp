// New files only: a link or a file of the same name stops the whole write before it begins.
#include "maker/new_files.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "maker/maker_error.h"
#include "platform/visible_text.h"

namespace maker {

namespace {

// Falls back to EIO because a failed call may leave errno at 0, whose text would speak of success.
std::string ErrnoText(int error_number) {
  return std::generic_category().message(error_number != 0 ? error_number : EIO);
}

[[noreturn]] void Exists(const std::filesystem::path& path, std::string_view command) {
  throw MakerError(platform::VisibleText(path.string()) + " already exists; " +
                   std::string(command) + " never overwrites, so " + std::string(command) +
                   " into a new name");
}

}  // namespace

void WriteNewFile(const std::filesystem::path& path, std::string_view bytes,
                  std::string_view command) {
  // "x": created here or not at all, and a link in its place is never followed.
  errno = 0;
  // The file is tested and created in one step, so nothing can take the name in between.
  std::FILE* out = std::fopen(path.c_str(), "wbx");
  if (!out) {
    if (errno == EEXIST) Exists(path, command);
    throw MakerError(platform::VisibleText(path.string()) + ": cannot be written (" +
                     ErrnoText(errno) + ")");
  }
  // The path serves both as the file to remove on failure and as the name in the message.
  WriteAndClose(out, bytes, path, path);
}

void WriteAndClose(std::FILE* out, std::string_view bytes, const std::filesystem::path& created,
                   const std::filesystem::path& named) {
  errno = 0;
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
  // Kept before fclose, which may change errno. The file is closed even after a failed write.
  const int write_error = errno;
  if (std::fclose(out) != 0 || !written) {
    const int error_number = written ? errno : write_error;
    std::error_code ignored;
    std::filesystem::remove(created, ignored);
    throw MakerError(platform::VisibleText(named.string()) + ": cannot be written (" +
                     ErrnoText(error_number) + ")");
  }
}

void WriteNewFiles(const std::filesystem::path& dir, const NewFiles& files,
                   std::string_view command) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error)
    throw MakerError(platform::VisibleText(dir.string()) + ": cannot be created (" +
                     error.message() + ")");
  for (const auto& [name, bytes] : files) {
    const std::filesystem::path path = dir / name;
    // symlink_status looks at the link itself, so a link that leads nowhere still counts as
    // existing.
    if (std::filesystem::exists(std::filesystem::symlink_status(path))) {
      throw MakerError(platform::VisibleText(path.string()) + " already exists; " +
                       std::string(command) + " never overwrites, so " + std::string(command) +
                       " into a new or empty directory");
    }
  }
  // Each file is still opened exclusively, so a name taken since the check, or listed twice, stops
  // the write with an error instead of being replaced. Files written before that point stay.
  for (const auto& [name, bytes] : files) WriteNewFile(dir / name, bytes, command);
}

}  // namespace maker
