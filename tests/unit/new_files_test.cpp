// New files for export and unpack: a link planted at a name while the files are written is never
// written through, whether it comes before the names are checked or between the check and the
// write.
#include "maker/new_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "maker/maker_error.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(NewFiles, ALinkPlantedWhileTheyAreWrittenIsNeverWrittenThrough) {
  test_support::TempDir dir;
  const fs::path victim = dir.Write("victim.txt", "keep");
  maker::NewFiles files;
  for (int i = 1; i <= 250; ++i) {
    files.emplace_back("chapter" + std::to_string(i) + ".html", std::string(4000, 'x'));
  }
  for (const char* command : {"export", "unpack"}) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(std::string(command) + " " + std::to_string(round));
      const fs::path out = dir.path() / (std::string(command) + std::to_string(round));
      fs::create_directories(out);
      std::atomic<bool> done{false};
      std::thread planter([&] {
        std::error_code error;
        do {
          fs::create_symlink(victim, out / "chapter250.html", error);
        } while (error && !done);
      });
      bool refused = false;
      try {
        maker::WriteNewFiles(out, files, command);
      } catch (const maker::MakerError&) {
        refused = true;  // the link came first: seen at the check, or at the write
      }
      done = true;
      planter.join();
      EXPECT_EQ(FileText(victim), "keep");
      if (!refused) {
        EXPECT_FALSE(fs::is_symlink(out / "chapter250.html"));
      }
    }
  }
}

}  // namespace
