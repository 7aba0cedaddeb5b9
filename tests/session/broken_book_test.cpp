// Broken books and unusable bookmark files on the sim machine, one row a kind: what the reader
// shows when it meets each and how it ends. The manual's table of broken books lists the same
// kinds; the kinds tested elsewhere name their tests there.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "book/little_endian.h"
#include "platform/sim/sim_file_system.h"
#include "support/book_fixture.h"

namespace {

using platform::sim::FileOp;
using sim_test::kDataStart;
using sim_test::kGuidePath;
using Bytes = std::vector<std::uint8_t>;

constexpr char kBookmarks[] = "GUIDE.BMK";
constexpr std::size_t kTableOffsetAt = 9;  // behind the data start, in a book of 2 chapters
constexpr std::size_t kEntryAt = 9;        // the only entry, in a book of 1 chapter
constexpr std::size_t kDataOffsetInEntry = 66;

void PutLe32(Bytes& file, std::size_t at, std::uint32_t value) {
  book::Set32(std::span<std::uint8_t>(file), at, value);
}

struct Row {
  const char* kind;
  int chapters;                        // of the book built for the row
  std::function<void(Bytes&)> damage;  // applied before the trailer sum is renewed
  std::function<void(sim_test::RecordingSimMachine&)> script;  // files and keys
  const char* shown;                                           // a text on the screen at some wait
  int exit_code;
};

void NoDamage(Bytes&) {}

// Chapter 1 opened at once; Esc leaves it, which saves the bookmarks.
void OpenAndLeave(sim_test::RecordingSimMachine& sim) { sim.PushKey(27); }

TEST(BrokenBooks, EachKindEndsAsTheTableSays) {
  const Row rows[] = {
      {"chapter table past the end of the file", 2,
       [](Bytes& f) {
         PutLe32(f, kDataStart + kTableOffsetAt, static_cast<std::uint32_t>(f.size() + 1000));
       },
       [](sim_test::RecordingSimMachine& sim) { sim.PushKey(' '); },
       "Abnormal exit: - Error: 100 - Disk read error (end of file?)", 1},
      {"chapter text past the end of the file", 1,
       [](Bytes& f) {
         PutLe32(f, kDataStart + kEntryAt + kDataOffsetInEntry,
                 static_cast<std::uint32_t>(f.size() + 1000));
       },
       OpenAndLeave, "", 0},
      {"bookmark file that is a directory", 1, NoDamage,
       [](sim_test::RecordingSimMachine& sim) {
         sim.simFiles().AddDirectory(kBookmarks);
         sim.PushKey(' ');
       },
       "Abnormal exit: - Error: 5 - Access denied", 1},
      {"bookmark file that cannot be read", 1, NoDamage,
       [](sim_test::RecordingSimMachine& sim) {
         sim.AddFile(kBookmarks, std::string(500, '\0'));
         sim.simFiles().FailNext(FileOp::Open, platform::dos::kAccessDenied);
         sim.PushKey(' ');
       },
       "Abnormal exit: - Error: 5 - Access denied", 1},
      {"current directory gone before the save", 1, NoDamage,
       [](sim_test::RecordingSimMachine& sim) {
         sim.PushKey(27);
         sim.simFiles().FailNext(FileOp::Create, platform::dos::kPathNotFound);
         sim.PushKey(' ');
       },
       "The place could not be kept: Path not found", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    Bytes file = sim_test::BuildTestBook(sim_test::NumberedBook(row.chapters));
    row.damage(file);
    sim_test::Reseal(file);
    sim_test::RecordingSimMachine sim;
    sim.AddFile(kGuidePath, file);
    row.script(sim);
    int exit_code = -1;
    try {
      exit_code = app::RunProgram(sim, {kGuidePath});
    } catch (const platform::sim::ScriptExhausted& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(exit_code, row.exit_code);
    if (*row.shown != '\0') {
      EXPECT_NE(sim.ScreenWith(row.shown), nullptr)
          << (sim.screensAtWaits().empty() ? sim.Dump() : sim.screensAtWaits().back().Dump());
    }
  }
}

}  // namespace
