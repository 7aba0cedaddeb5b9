// Drive C: on POSIX: path mapping, errno to DOS codes, attributes from permissions and names.
#include "platform/posix/host_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/posix/signals.h"

namespace platform::posix {
namespace {

std::string DirectoryOf(const std::string& posix_path) {
  const std::size_t slash = posix_path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return posix_path.substr(0, slash);
}

// A directory removed while it is still the current one can be looked at, but holds nothing
// and takes nothing: it counts as gone (no links left to it).
bool IsDirectory(const std::string& posix_path) {
  struct stat st {};
  return ::stat(posix_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_nlink > 0;
}

std::uint8_t AttributesOf(const std::string& name, const struct stat& st) {
  std::uint8_t attributes = 0;
  if (S_ISDIR(st.st_mode)) {
    attributes |= attr::kDirectory;
  } else {
    attributes |= attr::kArchive;
  }
  if ((st.st_mode & S_IWUSR) == 0) attributes |= attr::kReadOnly;
  if (!name.empty() && name[0] == '.') attributes |= attr::kHidden;
  return attributes;
}

std::string BaseName(const std::string& posix_path) {
  const std::size_t slash = posix_path.rfind('/');
  return slash == std::string::npos ? posix_path : posix_path.substr(slash + 1);
}

std::uint32_t SizeField(const struct stat& st) {
  return st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX
                                                     : static_cast<std::uint32_t>(st.st_size);
}

// Hidden, system and directory entries are found only when asked for, as a DOS search does.
bool Wanted(std::uint8_t entry_attributes, std::uint8_t asked) {
  const std::uint8_t special = attr::kHidden | attr::kSystem | attr::kDirectory;
  return (entry_attributes & special & ~asked) == 0;
}

// Where a chain of symbolic links at path ends (the path itself when it is none), even when
// that end does not exist yet.
std::string LinkTarget(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) return path;
    const std::string next(target, static_cast<std::size_t>(n));
    path = next[0] == '/' ? next : DirectoryOf(path) + "/" + next;
  }
  return path;
}

}  // namespace

std::string PosixPath(const std::string& dos_path) {
  if (!dos_path.empty() && dos_path[0] == '/') return dos_path;
  std::string path = dos_path;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    path.erase(0, 2);
  }
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

int DosErrorFromErrno(int error_number, bool directory_missing) {
  switch (error_number) {
    case ENOENT:
      return directory_missing ? dos::kPathNotFound : dos::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::kTooManyOpenFiles;
    case EBADF:
      return dos::kInvalidHandle;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return dos::kDiskFull;
    case EIO:
    case ENXIO:
    case ENODEV:
      return dos::kDriveNotReady;
    default:  // EACCES, EPERM, EROFS, EISDIR, EEXIST, EBUSY, ...
      return dos::kAccessDenied;
  }
}

HostFileSystem::~HostFileSystem() {
  for (const FileHandle file : open_) ::close(file);
  for (const std::string& path : swap_files_) ::unlink(path.c_str());
  if (!swap_files_.empty()) ForgetEmergencyRemoval();
}

int HostFileSystem::ErrorFor(int error_number, const std::string& posix_path) const {
  const bool directory_missing = error_number == ENOENT && !IsDirectory(DirectoryOf(posix_path));
  return DosErrorFromErrno(error_number, directory_missing);
}

// Only regular files are the reader's files. A directory cannot be opened as a file on DOS
// either; a FIFO or a device would block the reader or feed it without end. The open itself
// never waits (O_NONBLOCK), so a FIFO put in place after the look is refused all the same.
Result<FileHandle> HostFileSystem::OpenPosix(const std::string& path, int flags) {
  const std::string posix = PosixPath(path);
  struct stat before {};
  if (::stat(posix.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
    return {-1, dos::kAccessDenied};
  }
  const int fd = ::open(posix.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return {-1, ErrorFor(errno, posix)};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return {-1, dos::kAccessDenied};
  }
  open_.insert(fd);
  return {fd, dos::kOk};
}

Result<FileHandle> HostFileSystem::Open(const std::string& path, OpenMode mode) {
  const int flags = mode == OpenMode::Read ? O_RDONLY : mode == OpenMode::Write ? O_WRONLY : O_RDWR;
  return OpenPosix(path, flags);
}

Result<FileHandle> HostFileSystem::Create(const std::string& path) {
  return OpenPosix(path, O_RDWR | O_CREAT | O_TRUNC);
}

Result<FileHandle> HostFileSystem::CreateNew(const std::string& path) {
  return OpenPosix(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW);
}

// A link found here is refused; one planted after this look makes the open fail (ELOOP).
Result<FileHandle> HostFileSystem::Replace(const std::string& path) {
  struct stat st {};
  if (::lstat(PosixPath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    return {-1, dos::kAccessDenied};
  }
  return OpenPosix(path, O_WRONLY | O_TRUNC | O_NOFOLLOW);
}

bool HostFileSystem::SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(PosixPath(a).c_str(), &first) == 0 && ::stat(PosixPath(b).c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The swap file holds the reader's memory: never a file or link that is there already, and
// readable by its owner only. Attributes have no POSIX form here.
Result<FileHandle> HostFileSystem::CreateSwapFile(const std::string& path, std::uint8_t) {
  const std::string posix = PosixPath(path);
  const int fd = ::open(posix.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return {-1, ErrorFor(errno, posix)};
  open_.insert(fd);
  swap_files_.insert(posix);
  RemoveOnEmergency(posix.c_str());  // the reader's memory is never left behind by a crash
  return {fd, dos::kOk};
}

Result<std::size_t> HostFileSystem::Read(FileHandle file, void* buffer, std::size_t count) {
  if (!Known(file)) return {0, dos::kInvalidHandle};
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(file, static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {done, DosErrorFromErrno(errno, false)};
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return {done, dos::kOk};
}

Result<std::size_t> HostFileSystem::Write(FileHandle file, const void* data, std::size_t count) {
  if (!Known(file)) return {0, dos::kInvalidHandle};
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(file, static_cast<const char*>(data) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {done, n < 0 ? DosErrorFromErrno(errno, false) : dos::kDiskFull};
    done += static_cast<std::size_t>(n);
  }
  return {done, dos::kOk};
}

int HostFileSystem::Seek(FileHandle file, std::uint32_t position) {
  if (!Known(file)) return dos::kInvalidHandle;
  if (::lseek(file, static_cast<off_t>(position), SEEK_SET) < 0) {
    return DosErrorFromErrno(errno, false);
  }
  return dos::kOk;
}

Result<std::uint32_t> HostFileSystem::Size(FileHandle file) {
  if (!Known(file)) return {0, dos::kInvalidHandle};
  struct stat st {};
  if (::fstat(file, &st) != 0) return {0, DosErrorFromErrno(errno, false)};
  return {SizeField(st), dos::kOk};
}

int HostFileSystem::Close(FileHandle file) {
  if (!Known(file)) return dos::kInvalidHandle;
  open_.erase(file);
  return ::close(file) == 0 || errno == EINTR ? dos::kOk : DosErrorFromErrno(errno, false);
}

int HostFileSystem::MakeDirectory(const std::string& path) {
  const std::string posix = PosixPath(path);
  if (IsDirectory(posix)) return dos::kOk;
  const std::size_t parent_end = posix.find_last_of('/');
  if (parent_end != std::string::npos && parent_end > 0) {
    if (const int error = MakeDirectory(posix.substr(0, parent_end))) return error;
  }
  if (::mkdir(posix.c_str(), 0700) == 0 || (errno == EEXIST && IsDirectory(posix))) {
    return dos::kOk;
  }
  return errno == EEXIST ? dos::kAccessDenied : ErrorFor(errno, posix);
}

int HostFileSystem::Erase(const std::string& path) {
  const std::string posix = PosixPath(path);
  if (IsDirectory(posix)) return dos::kAccessDenied;
  if (::unlink(posix.c_str()) != 0) return ErrorFor(errno, posix);
  if (swap_files_.erase(posix) != 0) ForgetEmergencyRemoval();
  return dos::kOk;
}

// The file replaced keeps what its owner set: a link stays a link (the target is replaced, in its
// own directory), and the new file gets the old one's permission bits and group.
int HostFileSystem::Rename(const std::string& from, const std::string& to) {
  const std::string posix_from = PosixPath(from);
  const std::string posix_to = LinkTarget(PosixPath(to));
  struct stat old {};
  if (::stat(posix_to.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::chmod(posix_from.c_str(), old.st_mode & 07777);
    [[maybe_unused]] const int kept_group = ::chown(posix_from.c_str(), -1, old.st_gid);
  }
  if (::rename(posix_from.c_str(), posix_to.c_str()) == 0) return dos::kOk;
  if (errno == EXDEV) return MoveAcross(posix_from, posix_to);
  const int error_number = errno;
  if (error_number == ENOENT && ::access(posix_from.c_str(), F_OK) == 0) {
    return ErrorFor(error_number, posix_to);
  }
  return ErrorFor(error_number, posix_from);
}

// A link's target on another file system: the new file is copied beside the target (created
// exclusively, with the same bits) and renamed over it there, so the target is replaced whole.
int HostFileSystem::MoveAcross(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return ErrorFor(errno, from);
  struct stat st {};
  ::fstat(in, &st);
  std::string temporary = to + ".XXXXXX";
  const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (out < 0) {
    const int error_number = errno;
    ::close(in);
    return ErrorFor(error_number, to);
  }
  ::fchmod(out, st.st_mode & 07777);
  char buffer[8192];
  int error = dos::kOk;
  while (error == dos::kOk) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = DosErrorFromErrno(errno, false);
    if (n <= 0) break;
    for (ssize_t done = 0; done < n && error == dos::kOk;) {
      const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) error = w < 0 ? DosErrorFromErrno(errno, false) : dos::kDiskFull;
      if (w > 0) done += w;
    }
  }
  ::close(in);
  if (::close(out) != 0 && error == dos::kOk) error = DosErrorFromErrno(errno, false);
  if (error == dos::kOk && ::rename(temporary.c_str(), to.c_str()) != 0) {
    error = ErrorFor(errno, to);
  }
  if (error != dos::kOk) {
    ::unlink(temporary.c_str());
    return error;
  }
  ::unlink(from.c_str());
  return dos::kOk;
}

Result<std::uint8_t> HostFileSystem::GetAttributes(const std::string& path) {
  const std::string posix = PosixPath(path);
  struct stat st {};
  if (::stat(posix.c_str(), &st) != 0) return {0, ErrorFor(errno, posix)};
  return {AttributesOf(BaseName(posix), st), dos::kOk};
}

// Only the read-only bit can be kept on POSIX: it clears or restores the write permissions.
int HostFileSystem::SetAttributes(const std::string& path, std::uint8_t attributes) {
  const std::string posix = PosixPath(path);
  struct stat st {};
  if (::stat(posix.c_str(), &st) != 0) return ErrorFor(errno, posix);
  mode_t mode = st.st_mode & 07777;
  if ((attributes & attr::kReadOnly) != 0) {
    mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
  } else if ((mode & S_IWUSR) == 0) {
    mode |= S_IWUSR;
  }
  if (mode == (st.st_mode & 07777)) return dos::kOk;
  return ::chmod(posix.c_str(), mode) == 0 ? dos::kOk : ErrorFor(errno, posix);
}

Result<DirEntry> HostFileSystem::FindFirst(const std::string& pattern, std::uint8_t attributes) {
  const std::string posix = PosixPath(pattern);
  const std::string directory = DirectoryOf(posix);
  const std::string name_pattern = BaseName(posix);
  if (name_pattern.find_first_of("*?") == std::string::npos) {
    struct stat st {};
    if (::stat(posix.c_str(), &st) != 0) {
      return {
          {},
          errno == ENOENT && IsDirectory(directory) ? dos::kNoMoreFiles : ErrorFor(errno, posix)};
    }
    DirEntry entry{name_pattern, AttributesOf(name_pattern, st), SizeField(st)};
    if (!Wanted(entry.attributes, attributes)) return {{}, dos::kNoMoreFiles};
    return {entry, dos::kOk};
  }
  // DOS: "NAME.*" also matches NAME without any extension.
  std::string without_extension;
  if (name_pattern.size() >= 2 && name_pattern.ends_with(".*")) {
    without_extension = name_pattern.substr(0, name_pattern.size() - 2);
  }
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return {{}, DosErrorFromErrno(errno, errno == ENOENT)};
  Result<DirEntry> found{{}, dos::kNoMoreFiles};
  while (const dirent* item = ::readdir(dir)) {
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    const auto matches = [&name](const std::string& wanted) {
      return !wanted.empty() && ::fnmatch(wanted.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
    };
    if (!matches(name_pattern) && !matches(without_extension)) continue;
    struct stat st {};
    const std::string full = directory == "/" ? "/" + name : directory + "/" + name;
    if (::stat(full.c_str(), &st) != 0) continue;
    DirEntry entry{name, AttributesOf(name, st), SizeField(st)};
    if (!Wanted(entry.attributes, attributes)) continue;
    found = {entry, dos::kOk};
    break;
  }
  ::closedir(dir);
  return found;
}

Result<std::string> HostFileSystem::CurrentDirectory() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return {"", DosErrorFromErrno(errno, false)};
  std::string path = std::string("C:") + buffer;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return {path, dos::kOk};
}

int HostFileSystem::ChangeDirectory(const std::string& path) {
  const std::string posix = PosixPath(path);
  if (::chdir(posix.empty() ? "/" : posix.c_str()) == 0) return dos::kOk;
  return errno == ENOENT ? dos::kPathNotFound : DosErrorFromErrno(errno, false);
}

Result<std::uint64_t> HostFileSystem::FreeSpace(const std::string& path) {
  struct statvfs vfs {};
  if (::statvfs(DirectoryOf(PosixPath(path)).c_str(), &vfs) != 0) {
    return {0, DosErrorFromErrno(errno, false)};
  }
  return {static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize, dos::kOk};
}

std::string HostFileSystem::NamePart(const std::string& path) {
  std::string name = BaseName(PosixPath(path));
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace platform::posix
