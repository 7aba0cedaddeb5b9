// The self-check of the book file on the sim machine: which bytes it covers, the warning box
// naming the file (a long name shortened to fit), how the warning ends, and a file too short to
// check.
#include "integrity/self_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "app/run_program.h"
#include "support/book_fixture.h"
#include "support/sim_session.h"

namespace {

using sim_test::kGuidePath;
using sim_test::RecordingSimMachine;

// Builds a three-page book with its check sum in place. The size check keeps the two 512-byte
// blocks apart: the second starts at n - 517, so they stop sharing bytes at n = 1,029, and above
// 1,100 a gap lies between them for the uncovered-byte cases to hit.
std::vector<std::uint8_t> SealedBook() {
  std::vector<std::uint8_t> file = sim_test::BuildTestBook(sim_test::NumberedBook(3));
  EXPECT_GT(file.size(), 1100u) << "the blocks must not overlap for these cases";
  return file;
}

// The starting values describe a check that did not return. warning is null when the text was on
// no recorded screen. It is obtained from the sim, so the sim must outlive the CheckRun.
struct CheckRun {
  int exitCode = -1;
  bool passed = false;  // VerifySelf returned
  const platform::TextMemory* warning = nullptr;
};

// Runs the check as the body of a program. A failed check ends the program inside VerifySelf, so
// the line that sets passed is never reached. The caller owns the sim and can script keys into it
// first or inspect it afterwards.
CheckRun VerifyOn(RecordingSimMachine& sim, const std::vector<std::uint8_t>& file) {
  sim.AddFile(kGuidePath, file);
  CheckRun run;
  run.exitCode = app::RunProgram(sim, {kGuidePath}, [&](app::Program& program) {
    integrity::VerifySelf(program.session, program.BookPath());
    run.passed = true;
  });
  run.warning = sim.ScreenWith("WARNING!!!");
  return run;
}

// Each case damages one byte next to a block limit. The blocks are 0 to 511 and n - 517 to n - 6,
// byte n - 5 belongs to neither, and the last four bytes hold the sum.
TEST(VerifySelf, CoversTheFirstBlockAndTheBlockBeforeTheTrailer) {
  const std::vector<std::uint8_t> sealed = SealedBook();
  const std::size_t n = sealed.size();
  struct Case {
    const char* name;
    std::size_t offset;
    bool passes;
  };
  const Case cases[] = {
      {"unchanged", n, true},
      {"first byte (the header)", 0, false},
      {"last byte of the first block", 511, false},
      {"first byte of the second block", n - 517, false},
      {"last byte of the second block", n - 6, false},
      {"the uncovered byte before the sum", n - 5, true},
      {"a byte between the blocks", n - 518, true},
      {"a byte just after the first block", 512, true},
      {"the stored sum itself", n - 1, false},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> file = sealed;
    // The offset n marks the unchanged case. Flipping bits with 0x41 changes any byte, and by less
    // than 256, so a single covered byte cannot leave the 32-bit sum as it was.
    if (c.offset < n) file[c.offset] ^= 0x41;
    RecordingSimMachine sim;
    const CheckRun run = VerifyOn(sim, file);
    EXPECT_EQ(run.passed, c.passes) << c.name;
    EXPECT_EQ(run.warning != nullptr, !c.passes) << c.name;
    // A failed check ends with exit code 0 as well, so the exit code cannot tell the two outcomes
    // apart. That is why passed and warning are compared.
    EXPECT_EQ(run.exitCode, 0) << c.name;
  }
}

// In a file shorter than 1,029 bytes the blocks overlap and the shared bytes count twice.
TEST(VerifySelf, OverlappingBlocksCountTheSharedBytesTwice) {
  // With 700 bytes the second block runs from 183 to 694, so the 329 bytes from 183 to 511 lie in
  // both blocks.
  constexpr std::size_t n = 700;
  std::vector<std::uint8_t> file(n);
  for (std::size_t i = 0; i < n; ++i) file[i] = static_cast<std::uint8_t>(i * 7 + 3);
  std::uint32_t twice = 0;
  for (std::size_t i = 0; i < 512; ++i) twice += file[i];
  for (std::size_t i = n - 517; i <= n - 6; ++i) twice += file[i];
  std::uint32_t once = 0;
  for (std::size_t i = 0; i <= n - 6; ++i) once += file[i];
  for (const auto& [stored, passes] : {std::pair{twice, true}, std::pair{once, false}}) {
    // Stores the sum with its low byte first in bytes 696 to 699. Both blocks end before them, so
    // writing the sum does not change what is summed, and the same file serves both rounds.
    for (int i = 0; i < 4; ++i) file[n - 4 + i] = static_cast<std::uint8_t>(stored >> (8 * i));
    RecordingSimMachine sim;
    EXPECT_EQ(VerifyOn(sim, file).passed, passes) << "stored sum " << stored;
  }
}

// The file is opened by the path it was started with, however long, and the warning shows the
// platform's name part of it.
TEST(VerifySelf, LongPathIsOpenedAsGiven) {
  // 9 + 70 + 17 = 96 characters, well over the 79 asserted below.
  const std::string path = "C:\\BOOKS\\" + std::string(70, 'D') + "\\LONGBOOKNAME.EXE";
  ASSERT_GT(path.size(), 79u);
  std::vector<std::uint8_t> file = SealedBook();
  for (const bool damaged : {false, true}) {
    // The file is shared by both rounds, so the intact round must come first. Byte 3 lies in the
    // first block.
    if (damaged) file[3] ^= 1;
    RecordingSimMachine sim;
    sim.AddFile(path, file);
    bool passed = false;
    app::RunProgram(sim, {path}, [&](app::Program& program) {
      integrity::VerifySelf(program.session, program.BookPath());
      passed = true;
    });
    EXPECT_EQ(passed, !damaged);
    if (damaged) {
      const platform::TextMemory* warning = sim.ScreenWith("WARNING!!!");
      ASSERT_NE(warning, nullptr);
      // substr counts from 0, so 13 is column 14, where the sentence starts. The sim's name part
      // is the first eight characters without the extension.
      EXPECT_EQ(warning->RowText(10).substr(13, 15), "LONGBOOK has fa");
    }
  }
}

TEST(VerifySelf, PassingLeavesAClearedScreenWithTheCursorShown) {
  RecordingSimMachine sim;
  // Puts a character on the screen before the run, so the blank rows below prove that the screen
  // was cleared and did not merely start out empty.
  sim.Text().At(40, 12).character = 'X';
  const CheckRun run = VerifyOn(sim, SealedBook());
  ASSERT_TRUE(run.passed);
  for (int row = 1; row <= platform::kRows; ++row) {
    EXPECT_EQ(sim.RowText(row), std::string(80, ' ')) << "row " << row;
  }
  EXPECT_TRUE(sim.Text().cursor.visible);
  EXPECT_TRUE(sim.screensAtWaits().empty()) << "a passing check waited for input";
}

TEST(VerifySelf, WarningNamesTheFileInYellowOnRed) {
  std::vector<std::uint8_t> file = SealedBook();
  file[100] ^= 1;
  RecordingSimMachine sim;
  const CheckRun run = VerifyOn(sim, file);
  ASSERT_NE(run.warning, nullptr);
  const platform::TextMemory& screen = *run.warning;
  // Columns count from 1 on the screen and from 0 in the string.
  auto text_at = [&](int column, int row, std::size_t length) {
    return screen.RowText(row).substr(column - 1, length);
  };
  const std::string named = "GUIDE has failed the self-verification test!!";
  EXPECT_EQ(text_at(34, 8, 12), " WARNING!!! ");
  EXPECT_EQ(text_at(14, 10, named.size()), named);
  EXPECT_EQ(text_at(14, 11, 52), "The program may have been accidentally corrupted, or");
  EXPECT_EQ(text_at(14, 12, 46), "it may have been infected by a computer virus.");
  EXPECT_EQ(text_at(14, 13, 52), "Please run your Anti-virus program to check your PC.");
  // An attribute is foreground + 16 * background: 14 + 16 * 4 = 78 is yellow on red, and the
  // frame's 15 + 16 * 4 = 79 is white on red.
  EXPECT_EQ(screen.At(14, 10).attribute, 14 + 16 * 4);
  EXPECT_EQ(screen.At(34, 8).attribute, 14 + 16 * 4);
  EXPECT_EQ(screen.At(10, 8).attribute, 15 + 16 * 4) << "the box frame";
  EXPECT_EQ(screen.At(70, 15).attribute, 15 + 16 * 4);
  // Together with the frame cells at (10, 8) and (70, 15), this fixes the box's left edge at
  // column 10.
  EXPECT_EQ(screen.At(9, 8).attribute, 0x07) << "outside the box";
  EXPECT_FALSE(screen.cursor.visible);
}

// A host keeps whole names: one too long for the box is shortened in its middle, so the box's
// border and the whole sentence stay.
TEST(VerifySelf, LongNameIsShortenedInsideTheBox) {
  const struct {
    std::string name;
    std::string shown;
  } kCases[] = {
      {"sixteen-chars-ok", "sixteen-chars-ok"},
      {"seventeen-chars-x", "sevente...hars-x"},
      {"the-complete-guide-to-the-reader-second-edition", "the-com...dition"},
  };
  // The sentence starts in column 14 and adds 40 characters to the name, so a name of 16 ends it
  // in column 69, just before the border in column 70. Longer names keep their first 7 and last 6
  // characters around three dots: 7 + 3 + 6 = 16.
  for (const auto& [name, shown] : kCases) {
    RecordingSimMachine sim;
    sim.AddFile(kGuidePath, SealedBook());
    // Calls the warning directly, because the name part of a path on the sim is cut to eight
    // characters and would never be long enough.
    app::RunProgram(sim, {kGuidePath}, [&name](app::Program& program) {
      integrity::ShowDamageWarning(program.session, name);
    });
    const platform::TextMemory* warning = sim.ScreenWith("WARNING!!!");
    ASSERT_NE(warning, nullptr) << name;
    const std::string row = warning->RowText(10);
    EXPECT_EQ(row.substr(13, shown.size() + 40), shown + " has failed the self-verification test!!")
        << name;
    EXPECT_EQ(warning->At(70, 10).character, 186) << name << ": the box's right border";
  }
}

TEST(VerifySelf, WarningLastsTenSecondsOrUntilAKey) {
  std::vector<std::uint8_t> file = SealedBook();
  file[0] ^= 1;
  {
    // No key is scripted here, so the warning has to run its full time.
    RecordingSimMachine sim;
    const CheckRun run = VerifyOn(sim, file);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_GE(sim.simConsole().elapsedMs(), 10000u);
    EXPECT_LT(sim.simConsole().elapsedMs(), 10200u);
  }
  RecordingSimMachine sim;
  // The key arrives after one second of simulated time. The empty script below shows that the
  // warning took the key instead of leaving it unread.
  sim.PushWait(1000);
  sim.PushKey('x');
  const CheckRun run = VerifyOn(sim, file);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(run.passed);
  EXPECT_LT(sim.simConsole().elapsedMs(), 1100u);
  EXPECT_TRUE(sim.simConsole().ScriptEmpty());
  EXPECT_TRUE(sim.Text().cursor.visible);
}

TEST(VerifySelf, FileTooShortToCheckIsAReadError) {
  sim_test::SimSession session;
  std::vector<std::uint8_t> file = maker::MinimalDosStub();
  // In 516 bytes the second block would start at 516 - 517, one byte before the file. resize pads
  // or cuts the stub to exactly this length.
  file.resize(516, 0);
  session.machine.AddFile(kGuidePath, file);
  bool passed = false;
  session.RunBody({kGuidePath}, [&](app::Program& program) {
    integrity::VerifySelf(program.session, program.BookPath());
    passed = true;
  });
  EXPECT_FALSE(passed);
  // No key is scripted, so the program is still waiting in the error report and has no exit code
  // yet.
  EXPECT_FALSE(session.exitCode.has_value()) << "the report waits for a key";
  EXPECT_NE(sim_test::FindRow(session.machine, "Disk read error (end of file?)"), 0)
      << session.machine.Dump();
}

}  // namespace
