// The POSIX file system as the reader's one drive C:, whose root is "/". DOS paths ("C:\X\Y",
// "SUB\FILE") are mapped onto POSIX paths; POSIX paths pass through. Failures come back as DOS
// error codes mapped from errno.
#pragma once

#include <set>
#include <string>

#include "platform/machine.h"

namespace platform::posix {

// "C:\X\Y" -> "/X/Y", "A\B" -> "A/B", "C:NAME" -> "NAME"; a path starting with "/" is unchanged.
std::string PosixPath(const std::string& dos_path);
// The DOS error code for an errno value of a failed file operation.
int DosErrorFromErrno(int error_number, bool directory_missing);

class HostFileSystem final : public FileSystem {
 public:
  HostFileSystem() = default;
  HostFileSystem(const HostFileSystem&) = delete;
  HostFileSystem& operator=(const HostFileSystem&) = delete;
  ~HostFileSystem() override;

  Result<FileHandle> Open(const std::string& path, OpenMode mode) override;
  Result<FileHandle> Create(const std::string& path) override;
  Result<FileHandle> CreateNew(const std::string& path) override;
  Result<FileHandle> Replace(const std::string& path) override;
  bool SameFile(const std::string& a, const std::string& b) override;
  Result<FileHandle> CreateSwapFile(const std::string& path, std::uint8_t attributes) override;
  Result<std::size_t> Read(FileHandle file, void* buffer, std::size_t count) override;
  Result<std::size_t> Write(FileHandle file, const void* data, std::size_t count) override;
  int Seek(FileHandle file, std::uint32_t position) override;
  Result<std::uint32_t> Size(FileHandle file) override;
  int Close(FileHandle file) override;
  int Erase(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  Result<std::uint8_t> GetAttributes(const std::string& path) override;
  int SetAttributes(const std::string& path, std::uint8_t attributes) override;
  Result<DirEntry> FindFirst(const std::string& pattern, std::uint8_t attributes) override;
  Result<std::string> CurrentDirectory() override;
  int ChangeDirectory(const std::string& path) override;
  int MakeDirectory(const std::string& path) override;
  Result<std::uint64_t> FreeSpace(const std::string& path) override;
  std::string NamePart(const std::string& path) override;

 private:
  Result<FileHandle> OpenPosix(const std::string& path, int flags);
  bool Known(FileHandle file) const { return open_.count(file) != 0; }
  int ErrorFor(int error_number, const std::string& posix_path) const;
  int MoveAcross(const std::string& from, const std::string& to);

  std::set<FileHandle> open_;         // only descriptors opened here may be used or closed
  std::set<std::string> swap_files_;  // created and not erased yet: removed at the end
};

}  // namespace platform::posix
