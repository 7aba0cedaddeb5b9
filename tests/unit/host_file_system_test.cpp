// Drive C: on the real file system: DOS paths, DOS error codes, attributes, searches and names.
#include "platform/posix/host_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using platform::posix::HostFileSystem;
namespace dos = platform::dos;
namespace attr = platform::attr;

// "C:\..." form of a POSIX path, as the reader writes paths.
std::string Dos(const std::filesystem::path& path) {
  // Expects an absolute path: "/tmp/a" becomes "C:\tmp\a".
  std::string text = "C:" + path.string();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

TEST(HostFileSystem, MapsDosPathsOntoPosix) {
  // A drive prefix goes in either case, and what follows stays relative if it has no leading
  // backslash, as with C:NAME.TXT. Text that begins with a slash counts as a POSIX path already,
  // so the backslash in "a\b" is part of the name and must survive.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\BOOKS\\GUIDE.BMK", "/BOOKS/GUIDE.BMK"},
      {"c:\\", "/"},
      {"SUB\\FILE.TXT", "SUB/FILE.TXT"},
      {"C:NAME.TXT", "NAME.TXT"},
      {"/home/reader/a\\b", "/home/reader/a\\b"},
      {"GUIDE.BMK", "GUIDE.BMK"},
  };
  for (const auto& [dos_path, posix] : cases) {
    EXPECT_EQ(platform::posix::PosixPath(dos_path), posix) << dos_path;
  }
}

TEST(HostFileSystem, NamePartKeepsTheWholeName) {
  HostFileSystem files;
  // Only the last extension is cut, so "my.long.book" gives "my.long". A dot in a directory name
  // or at the start of the name begins no extension, and long names are not shortened to eight
  // characters.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\BOOKS\\GUIDE.EXE", "GUIDE"},
      {"/home/reader/books/a-very-long-book-name", "a-very-long-book-name"},
      {"/home/reader/my.long.book", "my.long"},
      {"relative/dir.d/plain", "plain"},
      {"/home/reader/.hidden", ".hidden"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(files.NamePart(path), name) << path;
}

TEST(HostFileSystem, WritesReadsSeeksAndSizesAFile) {
  test_support::TempDir dir;
  HostFileSystem files;
  const std::string path = Dos(dir.path() / "NOTES.TXT");
  const auto created = files.Create(path);
  ASSERT_TRUE(created.ok()) << created.error;
  ASSERT_EQ(files.Write(created.value, "hello world", 11).value, 11u);
  EXPECT_EQ(files.Size(created.value).value, 11u);
  // The offset counts from the start of the file: "hello " takes bytes 0 to 5, so reading goes on
  // at the "w".
  ASSERT_EQ(files.Seek(created.value, 6), dos::kOk);
  char buffer[16] = {};
  const auto read = files.Read(created.value, buffer, sizeof buffer);  // a short read is no error
  EXPECT_TRUE(read.ok());
  // The count read sets the length of the string; the buffer is larger than the five bytes left in
  // the file.
  EXPECT_EQ(std::string(buffer, read.value), "world");
  EXPECT_EQ(files.Close(created.value), dos::kOk);
  // The mask is 0777, which keeps set-id and sticky bits out of the comparison.
  EXPECT_EQ(
      std::filesystem::status(dir.path() / "NOTES.TXT").permissions() & std::filesystem::perms::all,
      std::filesystem::perms(0644));

  const auto again = files.Create(path);  // Create truncates
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(files.Size(again.value).value, 0u);
  EXPECT_EQ(files.Close(again.value), dos::kOk);
}

// A missing file and a missing directory on the way to it both give ENOENT on POSIX, while DOS has
// a code for each. The pairs below therefore differ only in whether the parent directory exists.
TEST(HostFileSystem, ReportsDosErrorCodes) {
  test_support::TempDir dir;
  dir.Write("sub/present.txt", "x");
  HostFileSystem files;
  EXPECT_EQ(files.Open(Dos(dir.path() / "missing.txt"), platform::OpenMode::Read).error,
            dos::kFileNotFound);
  EXPECT_EQ(files.Open(Dos(dir.path() / "nodir" / "x.txt"), platform::OpenMode::Read).error,
            dos::kPathNotFound);
  EXPECT_EQ(files.Create(Dos(dir.path() / "nodir" / "x.txt")).error, dos::kPathNotFound);
  EXPECT_EQ(files.Open(Dos(dir.path() / "sub"), platform::OpenMode::Read).error,
            dos::kAccessDenied);  // a directory is no file
  EXPECT_EQ(files.Erase(Dos(dir.path() / "missing.txt")), dos::kFileNotFound);
  // The directory is not empty, but the refusal expected is the one for a thing that is no file.
  EXPECT_EQ(files.Erase(Dos(dir.path() / "sub")), dos::kAccessDenied);
  EXPECT_EQ(files.Rename(Dos(dir.path() / "missing.txt"), Dos(dir.path() / "b.txt")),
            dos::kFileNotFound);
  EXPECT_EQ(files.ChangeDirectory(Dos(dir.path() / "nodir")), dos::kPathNotFound);
  EXPECT_EQ(files.GetAttributes(Dos(dir.path() / "nodir" / "x")).error, dos::kPathNotFound);
}

TEST(HostFileSystem, MapsErrnoOntoDosCodes) {
  struct Case {
    int error_number;
    // Decides between the two DOS codes for ENOENT, the only error number listed with both values.
    bool directory_missing;
    int dos_code;
  };
  const std::vector<Case> cases = {
      {ENOENT, false, dos::kFileNotFound},     {ENOENT, true, dos::kPathNotFound},
      {ENOTDIR, false, dos::kPathNotFound},    {EACCES, false, dos::kAccessDenied},
      {EPERM, false, dos::kAccessDenied},      {EROFS, false, dos::kAccessDenied},
      {EISDIR, false, dos::kAccessDenied},     {EMFILE, false, dos::kTooManyOpenFiles},
      {ENFILE, false, dos::kTooManyOpenFiles}, {EBADF, false, dos::kInvalidHandle},
      {ENOSPC, false, dos::kDiskFull},         {EDQUOT, false, dos::kDiskFull},
      {EFBIG, false, dos::kDiskFull},          {EIO, false, dos::kDriveNotReady},
  };
  for (const Case& c : cases) {
    // The message names the error in words, as several rows share a DOS code and the code alone
    // would not tell which row failed.
    EXPECT_EQ(platform::posix::DosErrorFromErrno(c.error_number, c.directory_missing), c.dos_code)
        << std::strerror(c.error_number) << (c.directory_missing ? " (directory missing)" : "");
  }
}

TEST(HostFileSystem, OnlyItsOwnHandlesAreUsed) {
  HostFileSystem files;
  char byte = 0;
  // Standard input and output are never touched through a stray handle.
  EXPECT_EQ(files.Close(0), dos::kInvalidHandle);
  // Descriptor 1 is open in the process, so a handle passed straight to the system would succeed
  // here and print an "x".
  EXPECT_EQ(files.Write(1, "x", 1).error, dos::kInvalidHandle);
  EXPECT_EQ(files.Read(0, &byte, 1).error, dos::kInvalidHandle);
  EXPECT_EQ(files.Seek(2, 0), dos::kInvalidHandle);
  test_support::TempDir dir;
  const auto file = files.Create(Dos(dir.path() / "a"));
  ASSERT_TRUE(file.ok());
  ASSERT_EQ(files.Close(file.value), dos::kOk);
  // The number was valid a moment ago; closing must forget it, or a second close could hit an
  // unrelated descriptor that the system has since given the same number.
  EXPECT_EQ(files.Close(file.value), dos::kInvalidHandle);  // closed twice
}

// DOS itself refuses to rename onto an existing name; here the target is replaced, as a POSIX
// rename does.
TEST(HostFileSystem, RenameReplacesTheTarget) {
  test_support::TempDir dir;
  dir.Write("GUIDE.$$$", "new");
  dir.Write("GUIDE.BMK", "old");
  HostFileSystem files;
  ASSERT_EQ(files.Rename(Dos(dir.path() / "GUIDE.$$$"), Dos(dir.path() / "GUIDE.BMK")), dos::kOk);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "GUIDE.$$$"));
  const auto file = files.Open(Dos(dir.path() / "GUIDE.BMK"), platform::OpenMode::Read);
  // Zeroed and longer than the three bytes read, so the string built from it below ends after
  // them.
  char buffer[8] = {};
  EXPECT_EQ(files.Read(file.value, buffer, sizeof buffer).value, 3u);
  EXPECT_EQ(std::string(buffer), "new");
  files.Close(file.value);
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so a comparison
// with expected text fails rather than throws.
std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bookmark file is written beside and renamed over: what its owner set on it stays. A link
// stays a link and its target is replaced, also when the target lies on another file system
// (/dev/shm is one wherever it is a tmpfs of its own).
TEST(HostFileSystem, RenameKeepsTheReplacedFilesBitsAndLinks) {
  namespace fs = std::filesystem;
  test_support::TempDir dir;
  HostFileSystem files;
  const fs::path shared = dir.Write("GUIDE.BMK", "old");
  // Set explicitly to differ from the 0644 that Create gives: the group write bit shows whether
  // the bits of the replaced file were carried over.
  fs::permissions(shared, fs::perms(0664));
  dir.Write("GUIDE.BM$", "new");
  ASSERT_EQ(files.Rename(Dos(dir.path() / "GUIDE.BM$"), Dos(shared)), dos::kOk);
  EXPECT_EQ(fs::status(shared).permissions(), fs::perms(0664));
  EXPECT_EQ(Contents(shared), "new");

  test_support::TempDir elsewhere;
  // The target has a directory to itself, which the count of entries at the end of the loop relies
  // on.
  std::vector<fs::path> targets = {elsewhere.Write("kept/REAL.BMK", "old")};
  // Borrows the name of the temporary directory to keep apart from other runs in the shared
  // /dev/shm.
  const fs::path other_fs = fs::path("/dev/shm") / dir.path().filename();
  // Creation returns false if the name is already there, and then only the target in the temporary
  // directory is tried.
  if (fs::is_directory("/dev/shm") && fs::create_directory(other_fs)) {
    targets.push_back(other_fs / "REAL.BMK");
    std::ofstream(targets.back()) << "old";
  }
  for (const fs::path& target : targets) {
    fs::permissions(target, fs::perms(0640));
    // Removes the link of the previous pass, not the file it points to. On the first pass there is
    // nothing to remove, which is no error.
    fs::remove(dir.path() / "LINK.BMK");
    fs::create_symlink(target, dir.path() / "LINK.BMK");
    dir.Write("LINK.BM$", "new");
    ASSERT_EQ(files.Rename(Dos(dir.path() / "LINK.BM$"), Dos(dir.path() / "LINK.BMK")), dos::kOk)
        << target;
    // A bare rename would put the new file in place of the link and leave the target with its old
    // text; this check and the next tell the two apart.
    EXPECT_TRUE(fs::is_symlink(dir.path() / "LINK.BMK")) << target;
    EXPECT_EQ(Contents(target), "new") << target;
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640)) << target;
    EXPECT_FALSE(fs::exists(dir.path() / "LINK.BM$")) << target;
    // One entry means the target alone: no helper file used for the replacement may stay beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), {}), 1) << target;
  }
  // Does nothing if the directory was never made.
  fs::remove_all(other_fs);
}

// A FIFO would block the open (for good, with nobody writing), a device would feed the reader
// without end: only regular files are opened, and the refusal never waits.
TEST(HostFileSystem, OnlyRegularFilesAreOpened) {
  test_support::TempDir dir;
  const std::string fifo = (dir.path() / "GUIDE.BMK").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  HostFileSystem files;
  ::alarm(10);  // a blocking open ends the test run instead of hanging it
  for (const std::string& path : {fifo, dir.path().string(), std::string("/dev/null")}) {
    // Each mode is tried because a FIFO treats them differently: opening for reading waits for a
    // writer, opening for writing waits for a reader, and on Linux opening for both succeeds at
    // once.
    for (const auto mode :
         {platform::OpenMode::Read, platform::OpenMode::Write, platform::OpenMode::ReadWrite}) {
      EXPECT_EQ(files.Open(Dos(path), mode).error, dos::kAccessDenied) << path;
    }
    // Create must refuse as well, though the name exists and could be opened for writing.
    EXPECT_EQ(files.Create(Dos(path)).error, dos::kAccessDenied) << path;
  }
  ::alarm(0);
}

TEST(HostFileSystem, AttributesComeFromKindPermissionsAndName) {
  test_support::TempDir dir;
  dir.Write("plain.txt", "x");
  dir.Write(".dotfile", "x");
  dir.Write("folder/inside", "x");
  HostFileSystem files;
  EXPECT_EQ(files.GetAttributes(Dos(dir.path() / "plain.txt")).value, attr::kArchive);
  EXPECT_EQ(files.GetAttributes(Dos(dir.path() / ".dotfile")).value,
            attr::kArchive | attr::kHidden);
  // An exact comparison: a directory does not carry the archive bit that plain files get.
  EXPECT_EQ(files.GetAttributes(Dos(dir.path() / "folder")).value, attr::kDirectory);

  const std::string plain = Dos(dir.path() / "plain.txt");
  // The archive bit is left out of the request, yet it is reported afterwards, since it comes from
  // the file being a regular one.
  ASSERT_EQ(files.SetAttributes(plain, attr::kReadOnly), dos::kOk);
  EXPECT_EQ(files.GetAttributes(plain).value, attr::kArchive | attr::kReadOnly);
  // Read-only is kept as the missing write permission of the owner. The mode is looked at instead
  // of trying a write, which would succeed for root.
  EXPECT_EQ(std::filesystem::status(dir.path() / "plain.txt").permissions() &
                std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
  // Clearing the attributes has to give the owner the write permission back.
  ASSERT_EQ(files.SetAttributes(plain, 0), dos::kOk);
  EXPECT_EQ(files.GetAttributes(plain).value, attr::kArchive);
}

TEST(HostFileSystem, FindFirstSearchesAsDosDoes) {
  test_support::TempDir dir;
  dir.Write("README", "12345");
  dir.Write(".secret", "x");
  dir.Write("Book.Txt", "x");
  dir.Write("folder/inside", "x");
  HostFileSystem files;
  // Also takes patterns and names with a subdirectory, since the slashes are turned round after
  // joining.
  const auto in = [&](const std::string& name) { return Dos(dir.path() / name); };

  const auto no_dot = files.FindFirst(in("READ*.*"), 0);  // *.* also matches names without a dot
  ASSERT_TRUE(no_dot.ok());
  EXPECT_EQ(no_dot.value.name, "README");
  EXPECT_EQ(no_dot.value.size_bytes, 5u);
  EXPECT_EQ(files.FindFirst(in("*.TXT"), 0).value.name, "Book.Txt");  // names without case
  EXPECT_EQ(files.FindFirst(in("B??K.*"), 0).value.name, "Book.Txt");
  // Asking for every kind of entry shows that the pattern, not the attributes, leaves nothing to
  // find.
  EXPECT_EQ(files.FindFirst(in("*.none"), attr::kAny).error, dos::kNoMoreFiles);

  // Hidden files and directories are found only when asked for.
  EXPECT_EQ(files.FindFirst(in(".sec*"), 0).error, dos::kNoMoreFiles);
  EXPECT_EQ(files.FindFirst(in(".sec*"), attr::kHidden).value.name, ".secret");
  EXPECT_EQ(files.FindFirst(in("fold*"), 0).error, dos::kNoMoreFiles);
  EXPECT_EQ(files.FindFirst(in("fold*"), attr::kDirectory).value.attributes, attr::kDirectory);
  EXPECT_EQ(files.FindFirst(in("folder"), attr::kAny).value.name, "folder");
  // A full name without wildcards passes through the same attribute filter as a pattern.
  EXPECT_EQ(files.FindFirst(in("folder"), 0).error, dos::kNoMoreFiles);

  EXPECT_EQ(files.FindFirst(in("README"), 0).value.name, "README");
  // A search that finds nothing reports no more files, even for a plain name, where Open would
  // report file not found.
  EXPECT_EQ(files.FindFirst(in("missing"), attr::kAny).error, dos::kNoMoreFiles);
  EXPECT_EQ(files.FindFirst(in("nodir/*.*"), attr::kAny).error, dos::kPathNotFound);
}

TEST(HostFileSystem, CurrentDirectoryIsGivenInDosForm) {
  test_support::TempDir dir;
  // The working directory belongs to the whole process, so it is saved here for the tests that run
  // after this one.
  const auto before = std::filesystem::current_path();
  HostFileSystem files;
  ASSERT_EQ(files.ChangeDirectory(Dos(dir.path())), dos::kOk);
  const auto current = files.CurrentDirectory();
  // Restored before the next assertion, which may leave the test, and before the temporary
  // directory is removed.
  std::filesystem::current_path(before);
  ASSERT_TRUE(current.ok());
  // The system reports the working directory with links resolved, so the expected path is made
  // canonical in case the temporary directory is reached through a link.
  EXPECT_EQ(current.value, Dos(std::filesystem::canonical(dir.path())));
  EXPECT_TRUE(files.FreeSpace(Dos(dir.path())).ok());
}

}  // namespace
