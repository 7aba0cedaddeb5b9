// The in-memory drive: a map from upper-case names to files, and the open handles with their
// positions. The reader looks files up by name only (it refuses wild cards before it asks), so
// FindFirst takes its pattern as one name.
#include "platform/web/memory_drive.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace platform::web {
namespace {

constexpr std::size_t kMostOpenFiles = 15;  // DOS's 20 handles less its five standard ones
constexpr std::size_t kLongestName = 255;
constexpr std::uint64_t kFreeBytes = 64ull * 1024 * 1024;
constexpr std::string_view kForbiddenCharacters = "\\/:*?\"<>|";

// Folds ASCII letters only: bytes from 0x80 up stay as they are, so names differing in the case of
// an accented letter are different files.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The path without "C:" and its leading separators; false for another drive.
bool StripRoot(std::string_view& path) {
  if (path.size() >= 2 && path[1] == ':') {
    if (path[0] != 'C' && path[0] != 'c') return false;
    path.remove_prefix(2);
  }
  while (!path.empty() && (path.front() == '\\' || path.front() == '/')) path.remove_prefix(1);
  return true;
}

}  // namespace

// The error is set ahead for the early returns and becomes kOk only at the end. "C:\book.txt",
// "\book.txt" and "Book.txt" all give BOOK.TXT; "D:book.txt" gives kInvalidDrive; "C:\" and
// "sub\book.txt" give kPathNotFound, the first for its empty name, the second for the separator
// left inside it.
std::optional<std::string> MemoryDrive::KeyOf(const std::string& path, int& error) {
  std::string_view name = path;
  error = StripRoot(name) ? dos::kPathNotFound : dos::kInvalidDrive;
  if (name.empty() || name.size() > kLongestName || name == "." || name == "..") return {};
  for (const char c : name) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and names with
    // such characters would be refused.
    if (static_cast<unsigned char>(c) < 0x20 || kForbiddenCharacters.find(c) != std::string::npos) {
      return {};
    }
  }
  error = dos::kOk;
  return Upper(std::string(name));
}

// A name KeyOf refuses is dropped silently. The whole entry is replaced, so attributes go back to
// the default and a pending written mark is cleared.
void MemoryDrive::Put(const std::string& name, std::string bytes) {
  int error = 0;
  if (const auto key = KeyOf(name, error)) {
    files_[*key] = File{std::string(name.substr(name.find_last_of("\\/:") + 1)), std::move(bytes)};
  }
}

// The pointer leads into the map's own string: it lasts until the file is erased or renamed, and
// what it shows changes with later writes.
const std::string* MemoryDrive::Contents(const std::string& name) const {
  int error = 0;
  const auto key = KeyOf(name, error);
  if (!key) return nullptr;
  const auto found = files_.find(*key);
  return found == files_.end() ? nullptr : &found->second.bytes;
}

std::vector<std::string> MemoryDrive::TakeWrittenFiles() {
  std::vector<std::string> names;
  for (auto& entry : files_) {
    File& file = entry.second;
    if (!file.written) continue;
    const bool still_open = std::any_of(open_.begin(), open_.end(), [&](const auto& handle) {
      return handle.second.key == entry.first;
    });
    // The written mark stays set while a handle is open on the file, so a later call reports it
    // once the last handle is closed.
    if (still_open) continue;
    file.written = false;
    names.push_back(file.name);
  }
  return names;
}

// The limit counts handles, not files: one file opened twice takes two. Numbers only count up, so
// a closed handle's number does not come to mean another file.
Result<FileHandle> MemoryDrive::OpenKey(const std::string& key, OpenMode mode) {
  if (open_.size() >= kMostOpenFiles) return {0, dos::kTooManyOpenFiles};
  const FileHandle handle = next_handle_++;
  open_[handle] = OpenFile{key, mode};
  return {handle};
}

MemoryDrive::OpenFile* MemoryDrive::Handle(FileHandle file) {
  const auto found = open_.find(file);
  return found == open_.end() ? nullptr : &found->second;
}

Result<FileHandle> MemoryDrive::Open(const std::string& path, OpenMode mode) {
  int error = 0;
  const auto key = KeyOf(path, error);
  if (!key) return {0, error};
  const auto found = files_.find(*key);
  if (found == files_.end()) return {0, dos::kFileNotFound};
  // A read-only file can still be opened for reading; any mode that could write is refused.
  if (mode != OpenMode::Read && (found->second.attributes & attr::kReadOnly) != 0) {
    return {0, dos::kAccessDenied};
  }
  return OpenKey(*key, mode);
}

// The drive has no links: a new file is one whose name is free, and one file has one name.
Result<FileHandle> MemoryDrive::CreateNew(const std::string& path) {
  int error = 0;
  const auto key = KeyOf(path, error);
  if (!key) return {0, error};
  // This has to come before Create, which would empty a file already there.
  if (files_.contains(*key)) return {0, dos::kAccessDenied};
  return Create(path);
}

Result<FileHandle> MemoryDrive::Replace(const std::string& path) {
  int error = 0;
  const auto key = KeyOf(path, error);
  if (!key) return {0, error};
  if (!files_.contains(*key)) return {0, dos::kFileNotFound};
  return Create(path);
}

// Compares keys alone, so neither file needs to exist; a path without a valid key equals nothing,
// not even itself.
bool MemoryDrive::SameFile(const std::string& a, const std::string& b) {
  int error = 0;
  const auto first = KeyOf(a, error);
  const auto second = KeyOf(b, error);
  return first && second && *first == *second;
}

Result<FileHandle> MemoryDrive::Create(const std::string& path) {
  int error = 0;
  const auto key = KeyOf(path, error);
  if (!key) return {0, error};
  const auto found = files_.find(*key);
  if (found != files_.end() && (found->second.attributes & attr::kReadOnly) != 0) {
    return {0, dos::kAccessDenied};
  }
  // The handle is taken before the file is touched: with all 15 in use, an existing file keeps its
  // bytes and no empty entry is left behind.
  Result<FileHandle> handle = OpenKey(*key, OpenMode::ReadWrite);
  if (!handle.ok()) return handle;
  File& file = files_[*key];
  // Only a new entry has an empty name; an existing file keeps its first spelling, and its
  // attributes too.
  if (file.name.empty()) file.name = path.substr(path.find_last_of("\\/:") + 1);
  file.bytes.clear();
  // Marked at once, so a file created and closed without a single Write still counts as written.
  open_[handle.value].wrote = true;
  return handle;
}

Result<FileHandle> MemoryDrive::CreateSwapFile(const std::string& path, std::uint8_t attributes) {
  int error = 0;
  const auto key = KeyOf(path, error);
  if (!key) return {0, error};
  if (files_.contains(*key)) return {0, dos::kAccessDenied};
  Result<FileHandle> handle = Create(path);
  // Set after the handle exists, so even a read-only attribute does not stop the creator from
  // writing through it.
  if (handle.ok()) files_[*key].attributes = attributes;
  return handle;
}

Result<std::size_t> MemoryDrive::Read(FileHandle file, void* buffer, std::size_t count) {
  OpenFile* open = Handle(file);
  if (open == nullptr) return {0, dos::kInvalidHandle};
  if (open->mode == OpenMode::Write) return {0, dos::kAccessDenied};
  const std::string& bytes = files_[open->key].bytes;
  // Testing the position first keeps the subtraction from wrapping after a seek past the end. With
  // 10 bytes, position 8 and count 5, n is 2; the next read gives 0 without an error, which is how
  // the end shows.
  const std::size_t n = open->position >= bytes.size()
                            ? 0
                            : std::min(count, bytes.size() - open->position);
  if (n > 0) std::memcpy(buffer, bytes.data() + open->position, n);
  open->position += n;
  return {n};
}

Result<std::size_t> MemoryDrive::Write(FileHandle file, const void* data, std::size_t count) {
  OpenFile* open = Handle(file);
  if (open == nullptr) return {0, dos::kInvalidHandle};
  if (open->mode == OpenMode::Read) return {0, dos::kAccessDenied};
  std::string& bytes = files_[open->key].bytes;
  // Writing past the end fills the gap with zero bytes: 4 bytes at position 100 of a 10-byte file
  // make it 104 long.
  if (bytes.size() < open->position + count) bytes.resize(open->position + count, '\0');
  if (count > 0) std::memcpy(bytes.data() + open->position, data, count);
  open->position += count;
  open->wrote = true;
  return {count};
}

// The position counts from the start of the file and is not checked against its size; Read and
// Write deal with one past the end.
int MemoryDrive::Seek(FileHandle file, std::uint32_t position) {
  OpenFile* open = Handle(file);
  if (open == nullptr) return dos::kInvalidHandle;
  open->position = position;
  return dos::kOk;
}

Result<std::uint32_t> MemoryDrive::Size(FileHandle file) {
  OpenFile* open = Handle(file);
  if (open == nullptr) return {0, dos::kInvalidHandle};
  return {static_cast<std::uint32_t>(files_[open->key].bytes.size())};
}

int MemoryDrive::Close(FileHandle file) {
  const auto found = open_.find(file);
  if (found == open_.end()) return dos::kInvalidHandle;
  // Write and Create mark only the handle; the mark passes to the file here, where
  // TakeWrittenFiles looks for it. It must happen before the erase, which ends `found`.
  if (found->second.wrote) files_[found->second.key].written = true;
  open_.erase(found);
  return dos::kOk;
}

int MemoryDrive::Erase(const std::string& path) {
  int error = 0;
  const auto key = KeyOf(path, error);
  if (!key) return error;
  const auto found = files_.find(*key);
  if (found == files_.end()) return dos::kFileNotFound;
  if ((found->second.attributes & attr::kReadOnly) != 0) return dos::kAccessDenied;
  files_.erase(found);
  return dos::kOk;
}

int MemoryDrive::Rename(const std::string& from, const std::string& to) {
  int error = 0;
  const auto from_key = KeyOf(from, error);
  if (!from_key) return error;
  const auto to_key = KeyOf(to, error);
  if (!to_key) return error;
  const auto found = files_.find(*from_key);
  if (found == files_.end()) return dos::kFileNotFound;
  // Comes before the target check, which would otherwise find the file itself and refuse a
  // read-only one. A change of case alone succeeds but leaves the stored spelling as it was.
  if (*from_key == *to_key) return dos::kOk;
  const auto target = files_.find(*to_key);
  if (target != files_.end() && (target->second.attributes & attr::kReadOnly) != 0) {
    return dos::kAccessDenied;
  }
  // The entry moves as a whole, replacing a target that is not read-only; attributes and the
  // written mark go along, so a file not yet taken is reported under its new name.
  File moved = std::move(found->second);
  files_.erase(found);
  moved.name = to.substr(to.find_last_of("\\/:") + 1);
  files_[*to_key] = std::move(moved);
  // Open handles find their file by key at each call. Left on the old key, their next read or
  // write would make an empty file there through files_[].
  for (auto& [handle, open] : open_) {
    if (open.key == *from_key) open.key = *to_key;
  }
  return dos::kOk;
}

Result<std::uint8_t> MemoryDrive::GetAttributes(const std::string& path) {
  int error = 0;
  const auto key = KeyOf(path, error);
  if (!key) return {0, error};
  const auto found = files_.find(*key);
  if (found == files_.end()) return {0, dos::kFileNotFound};
  return {found->second.attributes};
}

int MemoryDrive::SetAttributes(const std::string& path, std::uint8_t attributes) {
  int error = 0;
  const auto key = KeyOf(path, error);
  if (!key) return error;
  const auto found = files_.find(*key);
  if (found == files_.end()) return dos::kFileNotFound;
  // Entries are plain files, so the directory and volume bits are dropped. Read-only files are not
  // refused here, which makes this the way to lift that attribute.
  found->second.attributes = attributes & ~(attr::kDirectory | attr::kVolume);
  return dos::kOk;
}

Result<DirEntry> MemoryDrive::FindFirst(const std::string& pattern, std::uint8_t attributes) {
  int error = 0;
  const auto key = KeyOf(pattern, error);
  if (!key) return {{}, error};
  const auto found = files_.find(*key);
  // Hidden and system files are found only when asked for.
  constexpr std::uint8_t kSpecial = attr::kHidden | attr::kSystem;
  // What remains after the masks is a special bit the file has and the caller did not ask for. A
  // hidden file is missed with attributes 0 and found with kHidden; one both hidden and system
  // needs both bits.
  if (found == files_.end() || (found->second.attributes & kSpecial & ~attributes) != 0) {
    return {{}, dos::kNoMoreFiles};
  }
  const File& file = found->second;
  return {DirEntry{file.name, file.attributes, static_cast<std::uint32_t>(file.bytes.size())}};
}

// Succeeds for "", ".", "C:" and "C:\"; any other name on the drive gives kPathNotFound.
// MakeDirectory answers through this too.
int MemoryDrive::ChangeDirectory(const std::string& path) {
  std::string_view rest = path;
  if (!StripRoot(rest)) return dos::kInvalidDrive;
  return rest.empty() || rest == "." ? dos::kOk : dos::kPathNotFound;
}

// Only the drive letter is checked, and the figure is fixed: it does not shrink as files grow.
Result<std::uint64_t> MemoryDrive::FreeSpace(const std::string& path) {
  std::string_view rest = path;
  if (!StripRoot(rest)) return {0, dos::kInvalidDrive};
  return {kFreeBytes};
}

// Cuts the directory and the last extension only: "C:\notes.old.txt" gives "notes.old". A dot in
// first place is kept, so ".txt" stays whole. Without a separator, npos + 1 wraps to 0 and the
// whole path is the name.
std::string MemoryDrive::NamePart(const std::string& path) {
  std::string name = path.substr(path.find_last_of("\\/:") + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace platform::web
