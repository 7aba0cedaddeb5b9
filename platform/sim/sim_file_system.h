// The sim machine's drives: in-memory files and directories on drives A: to Z: (C: exists from
// the start, current directory C:\), DOS paths (drive letter, backslashes, case-insensitive,
// relative to the current directory), attributes, free space per drive and injected failures.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace platform::sim {

// Upper case as DOS makes names and variables: only a-z change.
std::string Upper(std::string text);

enum class FileOp : std::uint8_t {
  Open,
  Create,
  Read,
  Write,
  Seek,
  Size,
  Close,
  Erase,
  Rename,
  GetAttributes,
  SetAttributes,
  FindFirst,
  CurrentDirectory,
  ChangeDirectory,
  MakeDirectory,
  FreeSpace,
};

class SimFileSystem : public FileSystem {
 public:
  static constexpr std::uint64_t kDefaultFreeBytes = 10'000'000;
  static constexpr int kMaxOpenFiles = 15;

  SimFileSystem();

  // --- Set-up and inspection by tests -------------------------------------------------------
  void AddDrive(char letter, std::uint64_t free_bytes = kDefaultFreeBytes);
  void SetFreeSpace(char letter, std::uint64_t free_bytes);
  // Creates the file (and its directories), replacing one that exists.
  void AddFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
               std::uint8_t attributes = attr::kArchive);
  void AddFile(const std::string& path, const std::string& bytes,
               std::uint8_t attributes = attr::kArchive);
  void AddDirectory(const std::string& path);
  bool Exists(const std::string& path) const;
  // The file's bytes; nothing when there is no such file.
  std::optional<std::vector<std::uint8_t>> FileBytes(const std::string& path) const;
  // The next call of op fails with the DOS code, without any effect.
  void FailNext(FileOp op, int dos_code);
  int openFileCount() const { return static_cast<int>(open_.size()); }
  // The full DOS form of a path (C:\DIR\NAME.EXT), as the sim resolves it.
  std::string FullPath(const std::string& path) const;

  // --- FileSystem ---------------------------------------------------------------------------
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
  struct Node {
    bool directory = false;
    std::uint8_t attributes = attr::kArchive;
    std::vector<std::uint8_t> bytes;
  };
  struct Drive {
    std::uint64_t free_bytes = kDefaultFreeBytes;
    std::string current_dir = "\\";  // on this drive, from its root
  };
  struct OpenFile {
    std::string path;
    OpenMode mode = OpenMode::Read;
    std::uint32_t position = 0;
  };

  // Takes an injected failure for op: its code, or 0.
  int TakeFailure(FileOp op);
  // The parent directory exists (or is the root).
  bool ParentExists(const std::string& full) const;
  Node* Find(const std::string& full);
  const Node* Find(const std::string& full) const;
  OpenFile* Handle(FileHandle file);
  // 0 when the path names a drive that exists.
  int DriveError(const std::string& full) const;

  std::map<char, Drive> drives_;
  char current_drive_ = 'C';
  std::map<std::string, Node> nodes_;  // by full upper-case path; drive roots are implicit
  std::map<FileHandle, OpenFile> open_;
  std::map<FileOp, int> failures_;
};

// DOS wild-card match of one file name against a pattern (name and extension matched apart).
bool DosNameMatches(const std::string& pattern, const std::string& name);

}  // namespace platform::sim
