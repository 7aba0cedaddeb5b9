// The in-memory drives. Every path is resolved to its full upper-case DOS form first, so the
// look-ups below are plain map searches; files live in one map keyed by that form.
#include "platform/sim/sim_file_system.h"

#include <algorithm>
#include <cstring>

namespace platform::sim {
namespace {

constexpr int kNotSameDevice = 17;
constexpr int kFileExists = 80;
// These bits tell what an entry is, so AddFile, CreateSwapFile and SetAttributes mask them out of
// whatever attributes a caller passes.
constexpr std::uint8_t kKindBits = attr::kDirectory | attr::kVolume;

// Expects the form FullPath returns, which starts with a drive letter and a colon; the same holds
// for the three helpers below.
char DriveOf(const std::string& full) { return full[0]; }

// "C:\A\B" -> "C:\A"; a file in the root gives "C:".
std::string ParentOf(const std::string& full) { return full.substr(0, full.rfind('\\')); }

std::string LeafOf(const std::string& full) { return full.substr(full.rfind('\\') + 1); }

// Only a root such as "C:\" has three characters; FullPath ends no other path with a backslash, so
// the shortest entry, "C:\A", has four.
bool IsRoot(const std::string& full) { return full.size() == 3; }

// One part (name or extension) of a DOS wild-card match.
bool PartMatches(const std::string& pattern, const std::string& part) {
  // After the loop, i is the pattern's length, and the part matches only if nothing of it is left
  // over. "A?" matches "A" and "AB" but not "ABC"; "AB" does not match "ABC".
  std::size_t i = 0;
  for (; i < pattern.size(); ++i) {
    if (pattern[i] == '*') return true;
    if (pattern[i] == '?') continue;  // any character, or none at the end
    if (i >= part.size() || pattern[i] != part[i]) return false;
  }
  return i >= part.size();
}

// Splits at the last dot and drops it. A name without a dot gets an empty extension, which "*"
// still matches, so "*.*" finds "README" too.
void SplitName(const std::string& name, std::string& base, std::string& extension) {
  const std::size_t dot = name.rfind('.');
  base = dot == std::string::npos ? name : name.substr(0, dot);
  extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

// Changes only ASCII letters; other bytes pass through unchanged, whatever the locale.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Base and extension are matched apart, so a "*" in the base never reaches past the dot: "A*.TXT"
// matches "ab.txt" but not "AB.DOC".
bool DosNameMatches(const std::string& pattern, const std::string& name) {
  std::string pattern_base, pattern_ext, name_base, name_ext;
  SplitName(Upper(pattern), pattern_base, pattern_ext);
  SplitName(Upper(name), name_base, name_ext);
  return PartMatches(pattern_base, name_base) && PartMatches(pattern_ext, name_ext);
}

SimFileSystem::SimFileSystem() { AddDrive('C'); }

// --- Set-up and inspection -----------------------------------------------------------------

void SimFileSystem::AddDrive(char letter, std::uint64_t free_bytes) {
  // Adding a letter that is already there replaces its free space and puts its current directory
  // back to the root; the entries in nodes_ stay.
  drives_[Upper(std::string(1, letter))[0]] = Drive{free_bytes, "\\"};
}

void SimFileSystem::SetFreeSpace(char letter, std::uint64_t free_bytes) {
  drives_[Upper(std::string(1, letter))[0]].free_bytes = free_bytes;
}

// Makes the directory with every missing level above it, and the drive if need be. ParentExists
// relies on this: it looks at the nearest level only.
void SimFileSystem::AddDirectory(const std::string& path) {
  const std::string full = FullPath(path);
  if (!drives_.contains(DriveOf(full))) AddDrive(DriveOf(full));
  // Starts at 3 to step over "C:\". For "C:\A\B" the cuts come at 4 and 6, giving the nodes "C:\A"
  // and "C:\A\B".
  for (std::size_t at = 3; at <= full.size(); ++at) {
    if (at == full.size() || full[at] == '\\') {
      Node& node = nodes_[full.substr(0, at)];
      node.directory = true;
      node.attributes = attr::kDirectory;
    }
  }
}

// Places a file directly, without the checks Create makes: missing parents and the drive are
// added, and an existing file's contents are replaced. The drive's free space is not changed.
void SimFileSystem::AddFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                            std::uint8_t attributes) {
  const std::string full = FullPath(path);
  const std::string parent = ParentOf(full);
  // A parent of two characters is a bare "C:", which FullPath would take as the drive's current
  // directory rather than its root, so it is not handed to AddDirectory.
  if (parent.size() > 2) AddDirectory(parent);
  if (!drives_.contains(DriveOf(full))) AddDrive(DriveOf(full));
  Node& node = nodes_[full];
  node.directory = false;
  node.attributes = static_cast<std::uint8_t>(attributes & ~kKindBits);
  node.bytes = bytes;
}

void SimFileSystem::AddFile(const std::string& path, const std::string& bytes,
                            std::uint8_t attributes) {
  AddFile(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), attributes);
}

// The root is answered from the drive table, since a drive has no node of its own when it is
// added.
bool SimFileSystem::Exists(const std::string& path) const {
  const std::string full = FullPath(path);
  return IsRoot(full) ? drives_.contains(DriveOf(full)) : Find(full) != nullptr;
}

std::optional<std::vector<std::uint8_t>> SimFileSystem::FileBytes(const std::string& path) const {
  const Node* node = Find(FullPath(path));
  if (node == nullptr || node->directory) return std::nullopt;
  return node->bytes;
}

// The code waits until the next call of that operation and is used once. Setting another for the
// same operation before then replaces it.
void SimFileSystem::FailNext(FileOp op, int dos_code) { failures_[op] = dos_code; }

// Builds the one spelling used as key in nodes_ and in open handles. With "\BOOKS" current on C,
// "c:..\a.txt" becomes "\BOOKS\..\A.TXT" and then "C:\A.TXT". Nothing has to exist, not even the
// drive.
std::string SimFileSystem::FullPath(const std::string& path) const {
  std::string text = Upper(path);
  std::replace(text.begin(), text.end(), '/', '\\');
  char drive = current_drive_;
  if (text.size() >= 2 && text[1] == ':') {
    drive = text[0];
    text.erase(0, 2);
  }
  // Without a leading backslash the path starts from the current directory of the drive it names,
  // which need not be the current drive. An unknown drive counts as being at its root; the callers
  // report it.
  if (text.empty() || text[0] != '\\') {
    const auto it = drives_.find(drive);
    const std::string current = it == drives_.end() ? std::string("\\") : it->second.current_dir;
    text = current + (current.back() == '\\' ? "" : "\\") + text;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\\', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    if (part == "..") {
      // A ".." at the root has nothing to drop and is ignored, so "C:\..\A" is "C:\A".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string full = std::string(1, drive) + ":";
  for (const std::string& part : parts) full += "\\" + part;
  // The root alone keeps its trailing backslash, which is what IsRoot recognises.
  if (parts.empty()) full += "\\";
  return full;
}

// --- Helpers --------------------------------------------------------------------------------

int SimFileSystem::TakeFailure(FileOp op) {
  // The operations call this before looking at their arguments, so a planned failure is used up
  // even by a call that would have failed anyway. kOk means none was planned.
  const auto it = failures_.find(op);
  if (it == failures_.end()) return dos::kOk;
  const int code = it->second;
  failures_.erase(it);
  return code;
}

SimFileSystem::Node* SimFileSystem::Find(const std::string& full) {
  const auto it = nodes_.find(full);
  return it == nodes_.end() ? nullptr : &it->second;
}

const SimFileSystem::Node* SimFileSystem::Find(const std::string& full) const {
  const auto it = nodes_.find(full);
  return it == nodes_.end() ? nullptr : &it->second;
}

bool SimFileSystem::ParentExists(const std::string& full) const {
  const std::string parent = ParentOf(full);
  if (parent.size() == 2) return true;  // the root
  const Node* node = Find(parent);
  return node != nullptr && node->directory;
}

// Lets path operations report a missing drive as a path not found; ChangeDirectory and FreeSpace
// check for themselves and give kInvalidDrive.
int SimFileSystem::DriveError(const std::string& full) const {
  return drives_.contains(DriveOf(full)) ? dos::kOk : dos::kPathNotFound;
}

SimFileSystem::OpenFile* SimFileSystem::Handle(FileHandle file) {
  const auto it = open_.find(file);
  return it == open_.end() ? nullptr : &it->second;
}

// --- FileSystem -----------------------------------------------------------------------------

Result<FileHandle> SimFileSystem::Open(const std::string& path, OpenMode mode) {
  if (const int failure = TakeFailure(FileOp::Open)) return {-1, failure};
  const std::string full = FullPath(path);
  if (const int error = DriveError(full)) return {-1, error};
  const Node* node = Find(full);
  // Separates a missing file in an existing directory from a missing directory, as callers may
  // treat the two codes differently.
  if (node == nullptr) return {-1, ParentExists(full) ? dos::kFileNotFound : dos::kPathNotFound};
  if (node->directory) return {-1, dos::kAccessDenied};
  if (mode != OpenMode::Read && (node->attributes & attr::kReadOnly)) {
    return {-1, dos::kAccessDenied};
  }
  // Checked after the path, so a missing or protected file is reported as such even when the
  // handle table is full.
  if (open_.size() >= kMaxOpenFiles) return {-1, dos::kTooManyOpenFiles};
  FileHandle handle = 5;  // 0 to 4 are the standard devices
  while (open_.contains(handle)) ++handle;
  // The handle keeps the path, not a pointer to the node; each read or write looks the node up
  // again, so Rename has to update this path.
  open_[handle] = OpenFile{full, mode, 0};
  return {handle, dos::kOk};
}

Result<FileHandle> SimFileSystem::Create(const std::string& path) {
  if (const int failure = TakeFailure(FileOp::Create)) return {-1, failure};
  const std::string full = FullPath(path);
  if (const int error = DriveError(full)) return {-1, error};
  if (IsRoot(full) || !ParentExists(full)) return {-1, dos::kPathNotFound};
  if (Node* node = Find(full)) {
    if (node->directory || (node->attributes & attr::kReadOnly)) return {-1, dos::kAccessDenied};
  }
  if (open_.size() >= kMaxOpenFiles) return {-1, dos::kTooManyOpenFiles};
  Node& node = nodes_[full];
  // Emptying an existing file gives its old bytes back to the drive; for a new one this adds 0. It
  // must come before the clear, which loses the size.
  drives_[DriveOf(full)].free_bytes += node.bytes.size();
  node.bytes.clear();
  node.attributes = attr::kArchive;
  FileHandle handle = 5;
  while (open_.contains(handle)) ++handle;
  open_[handle] = OpenFile{full, OpenMode::ReadWrite, 0};
  return {handle, dos::kOk};
}

Result<FileHandle> SimFileSystem::CreateSwapFile(const std::string& path, std::uint8_t attributes) {
  // Checked before Create, which would empty an existing file. A failure planned for Create
  // therefore stays pending when the name is taken.
  if (Exists(path)) return {-1, kFileExists};
  const Result<FileHandle> created = Create(path);
  // Create has just stored this node, so Find cannot return null here. The given attributes
  // replace the archive bit Create set.
  if (created.ok()) Find(FullPath(path))->attributes = attributes & ~kKindBits;
  return created;
}

Result<std::size_t> SimFileSystem::Read(FileHandle file, void* buffer, std::size_t count) {
  if (const int failure = TakeFailure(FileOp::Read)) return {0, failure};
  OpenFile* open = Handle(file);
  Node* node = open == nullptr ? nullptr : Find(open->path);
  if (node == nullptr) return {0, dos::kInvalidHandle};
  if (open->mode == OpenMode::Write) return {0, dos::kAccessDenied};
  const std::size_t size = node->bytes.size();
  // At or past the end this gives 0 bytes with kOk, which is how a reader sees the end of the
  // file; the test also keeps the unsigned subtraction from wrapping.
  const std::size_t n = open->position >= size ? 0 : std::min(count, size - open->position);
  if (n > 0) std::memcpy(buffer, node->bytes.data() + open->position, n);
  open->position += static_cast<std::uint32_t>(n);
  return {n, dos::kOk};
}

Result<std::size_t> SimFileSystem::Write(FileHandle file, const void* data, std::size_t count) {
  if (const int failure = TakeFailure(FileOp::Write)) return {0, failure};
  OpenFile* open = Handle(file);
  Node* node = open == nullptr ? nullptr : Find(open->path);
  if (node == nullptr) return {0, dos::kInvalidHandle};
  if (open->mode == OpenMode::Read) return {0, dos::kAccessDenied};
  // A full disk takes what fits and reports the short count, as DOS does.
  Drive& drive = drives_[DriveOf(open->path)];
  const std::uint64_t old_size = node->bytes.size();
  const std::uint64_t room_end = old_size + drive.free_bytes;
  // With 100 bytes in the file, 50 free, position 120 and count 100, room_end is 150 and n is 30.
  const std::uint64_t n =
      open->position >= room_end ? 0 : std::min<std::uint64_t>(count, room_end - open->position);
  if (n > 0) {
    const std::uint64_t end = open->position + n;
    // Writing past the old end fills the gap with zeros, and the gap uses up space too: in that
    // example the file grows from 100 to 150 bytes and free space falls by 50, though only 30 were
    // written.
    if (end > old_size) node->bytes.resize(end, 0);
    std::memcpy(node->bytes.data() + open->position, data, n);
    drive.free_bytes -= node->bytes.size() - old_size;
    open->position = static_cast<std::uint32_t>(end);
  }
  return {static_cast<std::size_t>(n), dos::kOk};
}

int SimFileSystem::Seek(FileHandle file, std::uint32_t position) {
  if (const int failure = TakeFailure(FileOp::Seek)) return failure;
  OpenFile* open = Handle(file);
  if (open == nullptr) return dos::kInvalidHandle;
  // A position past the end is accepted: Read then returns 0 bytes, and Write fills the gap.
  open->position = position;
  return dos::kOk;
}

Result<std::uint32_t> SimFileSystem::Size(FileHandle file) {
  if (const int failure = TakeFailure(FileOp::Size)) return {0, failure};
  OpenFile* open = Handle(file);
  Node* node = open == nullptr ? nullptr : Find(open->path);
  if (node == nullptr) return {0, dos::kInvalidHandle};
  return {static_cast<std::uint32_t>(node->bytes.size()), dos::kOk};
}

int SimFileSystem::Close(FileHandle file) {
  // A planned failure returns before the erase, so the handle is still open afterwards.
  if (const int failure = TakeFailure(FileOp::Close)) return failure;
  return open_.erase(file) == 1 ? dos::kOk : dos::kInvalidHandle;
}

int SimFileSystem::Erase(const std::string& path) {
  if (const int failure = TakeFailure(FileOp::Erase)) return failure;
  const std::string full = FullPath(path);
  if (const int error = DriveError(full)) return error;
  const Node* node = Find(full);
  if (node == nullptr) return ParentExists(full) ? dos::kFileNotFound : dos::kPathNotFound;
  if (node->directory || (node->attributes & attr::kReadOnly)) return dos::kAccessDenied;
  // Has to come before the erase, after which node no longer points to anything.
  drives_[DriveOf(full)].free_bytes += node->bytes.size();
  nodes_.erase(full);
  return dos::kOk;
}

int SimFileSystem::Rename(const std::string& from, const std::string& to) {
  if (const int failure = TakeFailure(FileOp::Rename)) return failure;
  const std::string source = FullPath(from);
  const std::string target = FullPath(to);
  if (const int error = DriveError(source)) return error;
  const Node* node = Find(source);
  if (node == nullptr) return ParentExists(source) ? dos::kFileNotFound : dos::kPathNotFound;
  if (DriveOf(source) != DriveOf(target)) return kNotSameDevice;
  if (IsRoot(target) || !ParentExists(target)) return dos::kPathNotFound;
  // Stops here, since the steps below would count the file as its own existing target and credit
  // its bytes to the drive.
  if (source == target) return dos::kOk;
  if (const Node* existing = Find(target)) {
    if (existing->directory || node->directory || (existing->attributes & attr::kReadOnly)) {
      return dos::kAccessDenied;
    }
    // The replaced file's space is returned here; its node is overwritten when the moved entries
    // are put back.
    drives_[DriveOf(target)].free_bytes += existing->bytes.size();
  }
  // A directory takes everything under it along.
  std::map<std::string, Node> moved;
  for (auto it = nodes_.begin(); it != nodes_.end();) {
    const std::string& key = it->first;
    // The added backslash keeps neighbours out: renaming "C:\A" takes "C:\A\F.TXT" along but not
    // "C:\AB".
    if (key == source || key.starts_with(source + "\\")) {
      // The new key must be built before the erase on the next line, because key refers into the
      // entry being erased. Entries wait in moved so that the walk cannot meet them again under
      // their new names.
      moved[target + key.substr(source.size())] = std::move(it->second);
      it = nodes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [key, moved_node] : moved) nodes_[key] = std::move(moved_node);
  // Open handles follow the rename, including those on files below a renamed directory; otherwise
  // their next Read or Write would look for the old path.
  for (auto& [handle, open] : open_) {
    if (open.path == source || open.path.starts_with(source + "\\")) {
      open.path = target + open.path.substr(source.size());
    }
  }
  return dos::kOk;
}

Result<std::uint8_t> SimFileSystem::GetAttributes(const std::string& path) {
  if (const int failure = TakeFailure(FileOp::GetAttributes)) return {0, failure};
  const std::string full = FullPath(path);
  if (const int error = DriveError(full)) return {0, error};
  if (IsRoot(full)) return {attr::kDirectory, dos::kOk};
  const Node* node = Find(full);
  if (node == nullptr) return {0, ParentExists(full) ? dos::kFileNotFound : dos::kPathNotFound};
  return {node->attributes, dos::kOk};
}

int SimFileSystem::SetAttributes(const std::string& path, std::uint8_t attributes) {
  if (const int failure = TakeFailure(FileOp::SetAttributes)) return failure;
  const std::string full = FullPath(path);
  if (const int error = DriveError(full)) return error;
  // The root is treated as having no node to change; as ParentExists holds for it, the answer is
  // kFileNotFound.
  Node* node = IsRoot(full) ? nullptr : Find(full);
  if (node == nullptr) return ParentExists(full) ? dos::kFileNotFound : dos::kPathNotFound;
  // The kind of an entry (directory, volume) is not an attribute a program can change.
  node->attributes =
      static_cast<std::uint8_t>((attributes & ~kKindBits) | (node->attributes & kKindBits));
  return dos::kOk;
}

Result<DirEntry> SimFileSystem::FindFirst(const std::string& pattern, std::uint8_t attributes) {
  if (const int failure = TakeFailure(FileOp::FindFirst)) return {{}, failure};
  const std::string full = FullPath(pattern);
  if (const int error = DriveError(full)) return {{}, error};
  if (IsRoot(full) || !ParentExists(full)) return {{}, dos::kPathNotFound};
  const std::string directory = ParentOf(full);
  const std::string name_pattern = LeafOf(full);
  // Hidden, system and directory entries are found only when asked for.
  const std::uint8_t special = attr::kHidden | attr::kSystem | attr::kDirectory;
  // Returns the first match in the map's order.
  for (const auto& [key, node] : nodes_) {
    if (ParentOf(key) != directory) continue;
    // Leaves an entry out if it has a special bit the caller did not ask for. Asking for
    // directories adds them to the plain files rather than selecting them alone; read-only and
    // archive bits play no part.
    if ((node.attributes & special & ~attributes) != 0) continue;
    const std::string leaf = LeafOf(key);
    if (!DosNameMatches(name_pattern, leaf)) continue;
    return {DirEntry{leaf, node.attributes, static_cast<std::uint32_t>(node.bytes.size())},
            dos::kOk};
  }
  return {{}, dos::kNoMoreFiles};
}

Result<std::string> SimFileSystem::CurrentDirectory() {
  if (const int failure = TakeFailure(FileOp::CurrentDirectory)) return {{}, failure};
  return {std::string(1, current_drive_) + ":" + drives_[current_drive_].current_dir, dos::kOk};
}

Result<FileHandle> SimFileSystem::CreateNew(const std::string& path) {
  // Refuses a taken name with kAccessDenied, where CreateSwapFile gives kFileExists.
  if (Exists(path)) return {-1, dos::kAccessDenied};
  return Create(path);
}

Result<FileHandle> SimFileSystem::Replace(const std::string& path) {
  // The opposite condition to CreateNew: the file must be there already, and Create then empties
  // it.
  if (!Exists(path)) return {-1, dos::kFileNotFound};
  return Create(path);
}

bool SimFileSystem::SameFile(const std::string& a, const std::string& b) {
  // Compares resolved names only, so neither file has to exist, and "a.txt" equals "C:\A.TXT" when
  // C's root is current.
  return Upper(FullPath(a)) == Upper(FullPath(b));
}

int SimFileSystem::MakeDirectory(const std::string& path) {
  if (const int failure = TakeFailure(FileOp::MakeDirectory)) return failure;
  const Node* node = Find(FullPath(path));
  if (node != nullptr && !node->directory) return dos::kAccessDenied;
  // Also adds missing parents and a missing drive, and an existing directory gives kOk.
  AddDirectory(path);
  return dos::kOk;
}

int SimFileSystem::ChangeDirectory(const std::string& path) {
  if (const int failure = TakeFailure(FileOp::ChangeDirectory)) return failure;
  const std::string full = FullPath(path);
  if (!drives_.contains(DriveOf(full))) return dos::kInvalidDrive;
  if (!IsRoot(full)) {
    const Node* node = Find(full);
    if (node == nullptr || !node->directory) return dos::kPathNotFound;
  }
  // As the run time's ChDir does, naming another drive makes it the current drive.
  current_drive_ = DriveOf(full);
  // Keeps the part from the backslash on, "\BOOKS" for "C:\BOOKS" and "\" for the root, which is
  // the form FullPath joins relative paths to.
  drives_[current_drive_].current_dir = full.substr(2);
  return dos::kOk;
}

Result<std::uint64_t> SimFileSystem::FreeSpace(const std::string& path) {
  if (const int failure = TakeFailure(FileOp::FreeSpace)) return {0, failure};
  // Only the drive letter of the path matters; the rest need not exist.
  const auto drive = drives_.find(DriveOf(FullPath(path)));
  if (drive == drives_.end()) return {0, dos::kInvalidDrive};
  return {drive->second.free_bytes, dos::kOk};
}

std::string SimFileSystem::NamePart(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Cuts at the first dot, unlike SplitName: "C:\LONGFILENAME.OLD.TXT" gives "LONGFILE". The case
  // of the letters is kept.
  name = name.substr(0, name.find('.'));
  return name.substr(0, 8);  // DOS keeps 8 characters of a name
}

}  // namespace platform::sim
