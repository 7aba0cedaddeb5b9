// The host's side of child programs that needs no terminal: the argument vector a command tail
// becomes, where swap files go, and a swap file's creation (never over a file or link that is
// there, owner-only, gone when the file system ends).
#include "platform/posix/host_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/host_file_system.h"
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
