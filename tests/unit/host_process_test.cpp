// The host's side of child programs that needs no terminal: the argument vector a command tail
// becomes, where swap files go (a directory of the user's alone, a planted one refused), and a
// swap file's creation (never over a file or link that is there, owner-only, gone when the file
// system ends).
#include "platform/posix/host_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/posix/host_file_system.h"
#include "platform/sim/sim_machine.h"
#include "support/temp_dir.h"

namespace {

using platform::posix::ChildArguments;

TEST(HostProcess, ACommandTailBecomesTheChildsArguments) {
  struct Case {
    const char* tail;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"/cecho hi", {"/bin/sh", "-c", "echo hi"}},    // with a swap
      {" /c echo hi", {"/bin/sh", "-c", "echo hi"}},  // without
      {"/C ls  -l", {"/bin/sh", "-c", "ls  -l"}},     // the command's own blanks stay
      {"/c", {"/bin/sh", "-c", ""}},
      {"-x  script.sh", {"/bin/sh", "-x", "script.sh"}},  // no /c: words
      {"", {"/bin/sh"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChildArguments("/bin/sh", c.tail), c.arguments) << '"' << c.tail << '"';
  }
}

// Anyone who could write in the swap directory could take its nine names (switching the book's
// commands off) or read the reader's memory, so only a directory of the user's alone is used.
TEST(HostProcess, SwapFilesGoToADirectoryOfTheUsersAlone) {
  namespace fs = std::filesystem;
  const std::string uid = std::to_string(::geteuid());
  struct Case {
    const char* title;
    bool runtime_directory;  // XDG_RUNTIME_DIR set, else TMPDIR
    std::function<void(const fs::path& swap_directory)> plant;
    bool used;
  };
  const Case cases[] = {
      {"made in the runtime directory", true, [](const fs::path&) {}, true},
      {"made in TMPDIR", false, [](const fs::path&) {}, true},
      {"already the user's", true, [](const fs::path& d) { ::mkdir(d.c_str(), 0700); }, true},
      {"someone else's", true,
       [](const fs::path& d) {
         ::mkdir(d.c_str(), 0700);
         ASSERT_EQ(::chown(d.c_str(), 65534, 65534), 0) << "the tests run as root";
       },
       false},
      {"open to the group", false, [](const fs::path& d) {
         ::mkdir(d.c_str(), 0700);
         ::chmod(d.c_str(), 0770);
       },
       false},
      {"a link to the user's own directory", true,
       [](const fs::path& d) {
         fs::create_directory(d.parent_path() / "elsewhere");
         fs::permissions(d.parent_path() / "elsewhere", fs::perms::owner_all);
         fs::create_directory_symlink(d.parent_path() / "elsewhere", d);
       },
       false},
      {"a file", false, [](const fs::path& d) { std::ofstream(d.string()) << "x"; }, false},
  };
  for (const Case& c : cases) {
    test_support::TempDir dir;
    platform::Settings settings;
    if (c.runtime_directory) {
      settings.runtime_directory = dir.path().string();
    } else {
      settings.temporary_directory = dir.path().string() + "/";
    }
    const fs::path expected = dir.path() / (c.runtime_directory ? "ebook" : "ebook-" + uid);
    c.plant(expected);
    platform::sim::SimMachine machine;
    const platform::posix::StartSignals start;
    platform::posix::HostProcess process(machine.console(), start, settings);
    EXPECT_EQ(process.SwapDirectory(), c.used ? expected.string() + "/" : "") << c.title;
    if (!c.used) continue;
    struct stat status {};
    ASSERT_EQ(::lstat(expected.c_str(), &status), 0) << c.title;
    EXPECT_EQ(status.st_mode & 0777, 0700u) << c.title;
  }
}

TEST(HostProcess, ASwapFileIsNewOwnerOnlyAndRemovedAtTheEnd) {
  test_support::TempDir dir;
  const std::string path = (dir.path() / "~zktemp.001").string();
  const std::string taken = (dir.path() / "~zktemp.002").string();
  const std::string link = (dir.path() / "~zktemp.003").string();
  std::filesystem::create_symlink(dir.path() / "target", link);
  {
    platform::posix::HostFileSystem files;
    files.Close(files.Create(taken).value);
    EXPECT_FALSE(files.CreateSwapFile(taken, platform::attr::kHidden).ok());
    EXPECT_FALSE(files.CreateSwapFile(link, platform::attr::kHidden).ok());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "target"));
    const auto created = files.CreateSwapFile(path, platform::attr::kHidden);
    ASSERT_TRUE(created.ok());
    const auto perms = std::filesystem::status(path).permissions();
    EXPECT_EQ(perms, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_EQ(files.Write(created.value, "abc", 3).value, 3u);
  }
  EXPECT_FALSE(std::filesystem::exists(path)) << "left behind";
  EXPECT_TRUE(std::filesystem::exists(taken)) << "only swap files are removed";
}

}  // namespace
