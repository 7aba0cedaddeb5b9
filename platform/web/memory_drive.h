// The browser's drive C:, held in memory: one root directory of files (the book, the places
// file, what Print to Disk writes), with DOS's error codes. The page puts the book and the
// remembered places in before the reader starts and takes every file the reader wrote out again
// (to the browser's storage, or as a download).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace platform::web {

class MemoryDrive final : public FileSystem {
 public:
  // Puts a file in the root directory (replacing one of the same name) without counting it as
  // written by the reader.
  void Put(const std::string& name, std::string bytes);
  // The bytes of a file, or nothing when there is no such file.
  const std::string* Contents(const std::string& name) const;
  // The names of the files the reader wrote and closed since the last call that are still
  // there (a file written and erased again, as the file name probe does, is not among them).
  std::vector<std::string> TakeWrittenFiles();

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
  Result<std::string> CurrentDirectory() override { return {"C:\\"}; }
  // The drive has its root alone: only the root "is a directory already".
  int MakeDirectory(const std::string& path) override { return ChangeDirectory(path); }
  int ChangeDirectory(const std::string& path) override;
  Result<std::uint64_t> FreeSpace(const std::string& path) override;
  std::string NamePart(const std::string& path) override;

 private:
  struct File {
    std::string name;  // as first given
    std::string bytes;
    std::uint8_t attributes = attr::kArchive;
    bool written = false;  // written by the reader since the page last took it
  };
  struct OpenFile {
    std::string key;
    OpenMode mode = OpenMode::Read;
    std::size_t position = 0;
    bool wrote = false;
  };

  // The key of a path in the root (its name in upper case); nothing when the path names a
  // directory other than the root, another drive, or no valid name.
  static std::optional<std::string> KeyOf(const std::string& path, int& error);
  Result<FileHandle> OpenKey(const std::string& key, OpenMode mode);
  OpenFile* Handle(FileHandle file);

  std::map<std::string, File> files_;
  std::map<FileHandle, OpenFile> open_;
  FileHandle next_handle_ = 5;  // after DOS's five standard handles
};

}  // namespace platform::web
