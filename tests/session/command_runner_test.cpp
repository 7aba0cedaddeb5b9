// The command runner on the sim machine: the swap-file name it picks, the command run without a
// swap when none can be had, the tails the interpreter gets on each road, what it puts back after a child, the heap after a block that did not grow
// again, and the reader's consent to a book's commands.
#include "exec/command_runner.h"

#include <gtest/gtest.h>

#include <string>

#include "session/exec_session.h"

namespace {

using exec_test::ExecSession;
using exec_test::kInterpreter;
using platform::sim::ExecCall;
using platform::sim::ProcessOp;

struct Runner : ExecSession {
  void Run(const std::string& command) { exec::RunCommand(session, runner, command); }
  const std::vector<ExecCall>& calls() { return process().calls(); }
};

TEST(RunCommand, TheSwapFileTakesTheFirstFreeDigitHiddenFilesIncluded) {
  Runner r;
  r.machine.simFiles().AddFile("C:\\~ZKTEMP.001", "x");
  r.machine.simFiles().AddFile("C:\\~ZKTEMP.002", "x", platform::attr::kHidden);
  r.machine.simFiles().AddFile("C:\\~ZKTEMP.004", "x", platform::attr::kSystem);
  r.FillRegion(100);
  std::uint8_t attributes = 0;
  r.process().AddProgram(kInterpreter, [&](const ExecCall&) {
    attributes = r.machine.files().GetAttributes("C:\\~ZKTEMP.003").value;
  });
  r.Run("PROG");
  EXPECT_EQ(attributes, platform::attr::kHidden | platform::attr::kSystem);
  EXPECT_FALSE(r.machine.FileExists("C:\\~ZKTEMP.003"));
  EXPECT_TRUE(r.machine.FileExists("C:\\~ZKTEMP.002"));
}

// Files of anyone's (or crashed readers') never switch the book's commands off: without a free
// name, or a swap directory, the command runs without a swap.
TEST(RunCommand, AllNineNamesTakenOrNoSwapDirectoryRunsTheCommandWithoutASwap) {
  for (const bool names_taken : {true, false}) {
    Runner r;
    if (names_taken) {
      for (char d = '1'; d <= '9'; ++d) {
        r.machine.simFiles().AddFile(std::string("C:\\~ZKTEMP.00") + d, "x",
                                     d % 2 ? platform::attr::kHidden : platform::attr::kArchive);
      }
    } else {
      r.process().SetSwapDirectory("");
    }
    r.machine.simFiles().AddDirectory("C:\\BOOKS");
    r.machine.files().ChangeDirectory("C:\\BOOKS");
    r.run_time.SetTextAttribute(0x1e);
    r.FillRegion(100);
    r.Run("PROG");
    ASSERT_EQ(r.calls().size(), 1u) << names_taken;
    EXPECT_EQ(r.calls()[0].tail, " /c PROG") << names_taken;
    EXPECT_EQ(r.machine.files().CurrentDirectory().value, "C:\\BOOKS") << names_taken;
    EXPECT_EQ(r.run_time.TextAttribute(), 0x1e) << names_taken;
  }
}

// A swap file that takes the region only in part (a disk that fills, a file size limit): the
// command still runs, without the swap, and the file is gone.
TEST(RunCommand, ASwapFileThatCannotBeWrittenRunsTheCommandWithoutIt) {
  for (const bool short_write : {true, false}) {
    Runner r;
    r.FillRegion(5000);
    r.machine.simFiles().SetFreeSpace('C', 6000);  // enough to create it
    if (short_write) {
      r.machine.FailNext(platform::sim::FileOp::Write, platform::dos::kDiskFull);
    } else {
      r.process().FailNext(ProcessOp::Resize, platform::sim::SimProcess::kInsufficientMemory);
    }
    r.Run("PROG");
    ASSERT_EQ(r.calls().size(), 1u) << short_write;
    EXPECT_EQ(r.calls()[0].tail, " /c PROG") << short_write;
    EXPECT_FALSE(r.machine.FileExists("C:\\~ZKTEMP.001")) << short_write;
    EXPECT_EQ(r.process().ProgramBlockSize(), exec_test::kHeapBytes) << short_write;
  }
}

TEST(RunCommand, TheInterpreterGetsOneTailWithASwapAndAnotherWithout) {
  struct Case {
    const char* title;
    std::uint64_t free_bytes;
    const char* tail;
  };
  const Case cases[] = {
      {"swapped", 1'000'000, "/cRIVUDA /ZK  SHOW.PIC"},
      {"not swapped", 10, " /c RIVUDA /ZK  SHOW.PIC"},
  };
  for (const Case& c : cases) {
    Runner r;
    r.machine.simFiles().SetFreeSpace('C', c.free_bytes);
    r.FillRegion(5000);
    r.Run("RIVUDA SHOW.PIC");
    ASSERT_EQ(r.calls().size(), 1u) << c.title;
    EXPECT_EQ(r.calls()[0].program, kInterpreter) << c.title;
    EXPECT_EQ(r.calls()[0].tail, c.tail) << c.title;
    EXPECT_TRUE(r.calls()[0].vectorsSwapped) << c.title;
    // Without a swap the child gets only the memory above the heap top.
    EXPECT_EQ(r.calls()[0].blockSizeBytes, c.free_bytes > 5000 ? 0u : 5008u) << c.title;
    EXPECT_EQ(r.process().ProgramBlockSize(), exec_test::kHeapBytes) << c.title;
    EXPECT_FALSE(r.machine.FileExists("C:\\~ZKTEMP.001")) << c.title;
  }
}

// A long COMSPEC (an interpreter deep in a directory tree) runs on both roads; only the tail
// keeps DOS's 126 characters.
TEST(RunCommand, TheInterpreterPathIsGivenWholeAndTheTailCutTo126) {
  for (const std::uint64_t free_bytes : {std::uint64_t{1'000'000}, std::uint64_t{0}}) {
    Runner r;
    r.machine.simFiles().SetFreeSpace('C', free_bytes);
    const std::string comspec = "C:\\" + std::string(100, 'I');
    r.machine.SetEnv("COMSPEC", comspec);
    r.process().AddProgram(comspec);
    r.FillRegion(100);
    r.Run(std::string(200, 'c'));
    ASSERT_EQ(r.calls().size(), 1u) << free_bytes;
    EXPECT_EQ(r.calls()[0].program, comspec) << free_bytes;
    EXPECT_EQ(r.calls()[0].tail, free_bytes ? "/c" + std::string(124, 'c')
                                            : " /c " + std::string(122, 'c'))
        << free_bytes;
  }
}

TEST(RunCommand, DirectoryColoursAndCursorArePutBackAfterTheChild) {
  for (const bool swapped : {true, false}) {
    Runner r;
    if (!swapped) r.machine.simFiles().SetFreeSpace('C', 0);
    r.machine.simFiles().AddDirectory("C:\\BOOKS\\GUIDE");
    r.machine.simFiles().AddDirectory("D:\\WORK");
    r.machine.files().ChangeDirectory("C:\\BOOKS\\GUIDE");
    r.run_time.SetTextAttribute(0x1e);
    r.toolkit.CursorOn();
    const auto to_work = r.machine.ChildChangingDirectory("D:\\WORK");
    r.process().AddProgram(kInterpreter, [&](const ExecCall& call) {
      to_work(call);
      r.run_time.SetTextAttribute(0x4f);
      r.toolkit.CursorOn();
    });
    r.Run("CD D:\\WORK");
    EXPECT_EQ(r.machine.files().CurrentDirectory().value, "C:\\BOOKS\\GUIDE") << swapped;
    EXPECT_EQ(r.run_time.TextAttribute(), 0x1e) << swapped;
    EXPECT_FALSE(r.machine.Text().cursor.visible) << swapped;
  }
}

TEST(RunCommand, NoInterpreterReportsNothingAndPutsEverythingBack) {
  Runner r;
  r.machine.SetEnv("COMSPEC", "C:\\NOWHERE\\SHELL.EXE");
  r.FillRegion(100);
  const platform::TextMemory screen_before = r.machine.Text();
  r.Run("PROG");
  EXPECT_TRUE(r.calls().empty());
  EXPECT_EQ(r.machine.Text().RowText(1), screen_before.RowText(1));
  EXPECT_FALSE(r.machine.FileExists("C:\\~ZKTEMP.001"));
  EXPECT_EQ(r.process().ProgramBlockSize(), exec_test::kHeapBytes);
}

TEST(RunCommand, ASavedDirectoryThatCannotBeSelectedEndsTheProgram) {
  Runner r;
  r.process().AddProgram(kInterpreter, [&](const ExecCall&) {
    r.machine.FailNext(platform::sim::FileOp::ChangeDirectory, platform::dos::kPathNotFound);
  });
  try {
    r.Run("PROG");
    FAIL() << "the program went on";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, platform::dos::kPathNotFound);
    EXPECT_TRUE(end.errorAddress);
  }
}

TEST(RunCommand, AHeapWhoseBlockWasNotGrownAgainCutsNothingAboveItsTop) {
  Runner r;
  r.machine.simFiles().SetFreeSpace('C', 0);  // no swap: the road that shrinks to the heap top
  r.FillRegion(4096);
  r.process().AddProgram(kInterpreter, [&](const ExecCall&) {
    r.process().FailNext(ProcessOp::Resize, platform::sim::SimProcess::kInsufficientMemory);
  });
  r.Run("PROG");
  EXPECT_EQ(r.run_time.heap().LargestFreeBlock(), 0u);
  EXPECT_THROW(r.run_time.Allocate(64), platform::ProgramEnd);
  r.process().AddProgram(kInterpreter);
  r.Run("PROG");  // granted again this time
  EXPECT_NE(r.run_time.Allocate(64), nullptr);
}

// --- The reader's consent -----------------------------------------------------------------

TEST(CommandConsent, TheBoxShowsTheCommandAndYesAllowsEveryLaterOne) {
  Runner r;
  r.runner.consent = exec::CommandConsent::Ask;
  r.machine.Type("xy");  // a key that is no answer is ignored
  r.FillRegion(100);
  r.toolkit.CursorOff();
  const platform::TextMemory before = r.machine.Text();
  r.Run("RIVUDA SHOW.PIC");
  const platform::TextMemory* box = r.machine.ScreenWith("RIVUDA /ZK  SHOW.PIC");
  ASSERT_NE(box, nullptr) << "the command was not shown";
  EXPECT_NE(box->Dump().find("Y = yes"), std::string::npos) << box->Dump();
  EXPECT_EQ(r.runner.consent, exec::CommandConsent::Allowed);
  r.Run("SECOND");  // not asked again: the script has no key left
  ASSERT_EQ(r.calls().size(), 2u);
  EXPECT_EQ(r.calls()[1].tail, "/cSECOND");
  EXPECT_EQ(r.machine.Text(), before);  // the box put back what it covered
}

TEST(CommandConsent, NoSkipsThisAndEveryLaterCommandWithoutAskingAgain) {
  for (const std::uint8_t answer : {std::uint8_t{'n'}, std::uint8_t{27}}) {
    Runner r;
    r.runner.consent = exec::CommandConsent::Ask;
    r.machine.PushKey(answer);
    r.Run("PROG");
    r.Run("PROG2");
    EXPECT_TRUE(r.calls().empty()) << int{answer};
    EXPECT_EQ(r.runner.consent, exec::CommandConsent::Refused);
    EXPECT_FALSE(r.machine.FileExists("C:\\~ZKTEMP.001"));
  }
}

}  // namespace
