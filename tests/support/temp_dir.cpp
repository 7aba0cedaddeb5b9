// Temporary directories for tests, each one unique within and across test processes.
#include "support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>

namespace test_support {

// Makes a directory under a name not yet taken, writes test files into it and removes the whole
// tree at destruction. The clock value tells processes apart, the counter the objects within one.
TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = std::filesystem::temp_directory_path() /
            ("ebook-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    // False means the name already exists and may belong to another test, so the next number is
    // tried.
    if (std::filesystem::create_directory(path_)) return;
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failure instead of throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::Write(const std::string& name, std::string_view bytes) const {
  const std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Catches a failed open as well, since the stream stays in its failed state.
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file;
}

}  // namespace test_support
