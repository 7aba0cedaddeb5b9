// New files only: a link or a file of the same name stops the whole write before it begins.
#include "maker/new_files.h"

#include <fstream>

#include "maker/maker_error.h"

namespace maker {

namespace {

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw MakerError(path.string() + ": cannot be written");
}

}  // namespace

void WriteNewFiles(const std::filesystem::path& dir, const NewFiles& files,
                   std::string_view command) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) throw MakerError(dir.string() + ": cannot be created (" + error.message() + ")");
  for (const auto& [name, bytes] : files) {
    const std::filesystem::path path = dir / name;
    if (std::filesystem::exists(std::filesystem::symlink_status(path))) {
      throw MakerError(path.string() + " already exists; " + std::string(command) +
                       " never overwrites, so " + std::string(command) +
                       " into a new or empty directory");
    }
  }
  for (const auto& [name, bytes] : files) WriteFile(dir / name, bytes);
}

}  // namespace maker
