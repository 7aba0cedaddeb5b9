// The swapping executor on the sim machine: how a swap is prepared (expanded memory first, then
// a swap file on a drive with room), the region moved out and back whole while a child
// overwrites it, the failures that leave the child unrun, the three ends when memory cannot be
// made whole, and the release at the end of the program.
#include "exec/swap_executor.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "session/exec_session.h"

namespace {

using exec_test::ExecSession;
using exec_test::kInterpreter;
using platform::sim::ExecCall;
using platform::sim::FileOp;
using platform::sim::ProcessOp;

// Without a drive letter the file goes to the current drive, which is C: unless a test changes it.
constexpr char kSwapName[] = "\\~zktemp.001";

// A file system that records the size of every read and write on its way to the sim's.
class RecordingFiles : public platform::FileSystem {
 public:
  // Keeps a reference, so the wrapped file system must outlive this one.
  explicit RecordingFiles(platform::FileSystem& inner) : inner_(inner) {}
  // The sizes asked for, in call order. They are noted before the call is passed on, so a call
  // that fails or moves fewer bytes is listed too.
  std::vector<std::size_t> writes, reads;

  platform::Result<platform::FileHandle> Open(const std::string& p, platform::OpenMode m) override {
    return inner_.Open(p, m);
  }
  platform::Result<platform::FileHandle> Create(const std::string& p) override {
    return inner_.Create(p);
  }
  platform::Result<platform::FileHandle> CreateNew(const std::string& p) override {
    return inner_.CreateNew(p);
  }
  platform::Result<platform::FileHandle> Replace(const std::string& p) override {
    return inner_.Replace(p);
  }
  bool SameFile(const std::string& a, const std::string& b) override {
    return inner_.SameFile(a, b);
  }
  platform::Result<platform::FileHandle> CreateSwapFile(const std::string& p,
                                                        std::uint8_t a) override {
    return inner_.CreateSwapFile(p, a);
  }
  platform::Result<std::size_t> Read(platform::FileHandle f, void* b, std::size_t n) override {
    reads.push_back(n);
    return inner_.Read(f, b, n);
  }
  platform::Result<std::size_t> Write(platform::FileHandle f, const void* d,
                                      std::size_t n) override {
    writes.push_back(n);
    return inner_.Write(f, d, n);
  }
  int Seek(platform::FileHandle f, std::uint32_t p) override { return inner_.Seek(f, p); }
  platform::Result<std::uint32_t> Size(platform::FileHandle f) override { return inner_.Size(f); }
  int Close(platform::FileHandle f) override { return inner_.Close(f); }
  int Erase(const std::string& p) override { return inner_.Erase(p); }
  int Rename(const std::string& f, const std::string& t) override { return inner_.Rename(f, t); }
  platform::Result<std::uint8_t> GetAttributes(const std::string& p) override {
    return inner_.GetAttributes(p);
  }
  int SetAttributes(const std::string& p, std::uint8_t a) override {
    return inner_.SetAttributes(p, a);
  }
  platform::Result<platform::DirEntry> FindFirst(const std::string& p, std::uint8_t a) override {
    return inner_.FindFirst(p, a);
  }
  platform::Result<std::string> CurrentDirectory() override { return inner_.CurrentDirectory(); }
  int ChangeDirectory(const std::string& p) override { return inner_.ChangeDirectory(p); }
  int MakeDirectory(const std::string& p) override { return inner_.MakeDirectory(p); }
  platform::Result<std::uint64_t> FreeSpace(const std::string& p) override {
    return inner_.FreeSpace(p);
  }
  std::string NamePart(const std::string& p) override { return inner_.NamePart(p); }

 private:
  platform::FileSystem& inner_;
};

// Hands out the recording file system in place of the sim's own and passes the other devices
// through, so code given this machine has its reads and writes noted without knowing it.
class RecordingMachine : public platform::Machine {
 public:
  explicit RecordingMachine(platform::sim::SimMachine& sim) : sim_(sim), files_(sim.files()) {}
  platform::Console& console() override { return sim_.console(); }
  platform::FileSystem& files() override { return files_; }
  const platform::Settings& settings() override { return sim_.settings(); }
  platform::VideoAdapter& video() override { return sim_.video(); }
  platform::Process& process() override { return sim_.process(); }
  platform::Printer& printer() override { return sim_.printer(); }
  RecordingFiles& recording() { return files_; }

 private:
  platform::sim::SimMachine& sim_;
  RecordingFiles files_;
};

// One session with an executor, which starts idle. The wrappers fill in the usual swap name and
// interpreter, so a test states just what matters to it.
struct Swap : ExecSession {
  bool Prepare(std::size_t region_end, const std::string& name = kSwapName) {
    return exec::PrepareSwap(session, executor, region_end, name);
  }
  // Gives 0 when the child ran, a DOS error code when it could not be started, or kNotRun when the
  // executor gave up before trying.
  std::uint16_t Execute(const std::string& program = kInterpreter,
                        const std::string& tail = "/cPROG") {
    return exec::ExecuteSwapped(session, executor, program, tail);
  }
  // Runs Execute and gives the end of the program when it ended there.
  std::optional<platform::ProgramEnd> ExecuteEnding() {
    try {
      Execute();
    } catch (const platform::ProgramEnd& end) {
      return end;
    }
    // Execute returned normally. Its result is dropped here, so an unrun child also arrives at
    // this point.
    return std::nullopt;
  }
};

TEST(SwapPrepare, ExpandedMemoryTakesOnePagePer16KbStarted) {
  struct Case {
    std::size_t region;
    std::uint16_t pages;
  };
  // The sizes sit on the page limits: 16,384 bytes fill one page, one byte more starts a second,
  // and 49,153 is three full pages and one byte, so four.
  for (const Case c : {Case{1, 1}, Case{16'384, 1}, Case{16'385, 2}, Case{49'153, 4}}) {
    Swap s;
    s.process().SetExpandedMemory(10);
    ASSERT_TRUE(s.Prepare(c.region)) << c.region;
    EXPECT_TRUE(s.executor.emsAllocated);
    // The sim starts with 10 pages, so the difference is what the swap holds.
    EXPECT_EQ(10 - s.process().freePages(), c.pages) << c.region;
    EXPECT_FALSE(s.machine.FileExists(kSwapName));
  }
}

TEST(SwapPrepare, WithoutUsableExpandedMemoryTheDiskIsTried) {
  struct Case {
    const char* title;
    std::uint16_t pages;
    std::uint16_t frame;
    std::optional<ProcessOp> failing;
  };
  // A region of 20,000 bytes needs two pages, so the first case with its single page falls short.
  // The others have pages enough but fail on the allocation or on the page frame, through which
  // the pages would be reached.
  const Case cases[] = {
      {"too few pages", 1, 0xe000, std::nullopt},
      {"allocation refused", 10, 0xe000, ProcessOp::AllocatePages},
      {"no page frame", 10, 0, std::nullopt},
      {"frame call fails", 10, 0xe000, ProcessOp::PageFrame},
  };
  for (const Case& c : cases) {
    Swap s;
    s.process().SetExpandedMemory(c.pages, c.frame);
    // Set before Prepare, so the failure hits the first call of that kind that Prepare makes.
    if (c.failing) s.process().FailNext(*c.failing, 0x80);
    ASSERT_TRUE(s.Prepare(20'000)) << c.title;
    EXPECT_FALSE(s.executor.emsAllocated) << c.title;
    EXPECT_TRUE(s.executor.swapFileCreated) << c.title;
    EXPECT_EQ(s.process().allocatedHandles(), 0) << c.title;  // pages given back
    // Falling back to the disk must not keep any pages: whatever was taken on the way has to be
    // free again, or it would be lost to other programs.
    EXPECT_EQ(s.process().freePages(), c.pages) << c.title;
  }
}

TEST(SwapPrepare, TheSwapFileNeedsMoreFreeSpaceThanTheRegion) {
  // Free space equal to the region is refused, and a single byte more is enough.
  for (const auto& [free, ready] :
       {std::pair<std::uint64_t, bool>{20'000, false}, {20'001, true}}) {
    Swap s;
    s.machine.simFiles().SetFreeSpace('C', free);
    EXPECT_EQ(s.Prepare(20'000), ready) << free;
    EXPECT_EQ(s.machine.FileExists(kSwapName), ready) << free;
  }
}

TEST(SwapPrepare, TheDriveOfTheNameIsMeasuredWhateverTheCurrentDrive) {
  Swap s;
  s.machine.simFiles().SetFreeSpace('C', 10);
  s.machine.simFiles().AddDrive('D', 1'000'000);
  EXPECT_FALSE(s.Prepare(20'000, "\\~zktemp.001"));  // the current drive C: is too full
  // The refusal above left the executor idle, so the same one can try again with another name.
  EXPECT_TRUE(s.Prepare(20'000, "d:\\~zktemp.001"));
  EXPECT_TRUE(s.machine.FileExists("D:\\~ZKTEMP.001"));
  s.machine.files().ChangeDirectory("D:\\");
  // The swap on D: has to be released first. A prepared executor refuses every further Prepare,
  // and the next check would then pass without C: having been measured.
  exec::ReleaseSwap(s.session, s.executor);
  EXPECT_FALSE(s.Prepare(20'000, "c:\\~zktemp.001"));  // from D:, C: is still measured
}

TEST(SwapPrepare, RefusedWithoutAnythingToSwapOrAnywhereToPutIt) {
  struct Case {
    const char* title;
    std::size_t region;
    std::string name;
  };
  const Case cases[] = {
      {"empty region", 0, kSwapName},
      {"no name", 100, ""},
      {"invalid drive", 100, "Q:\\~zktemp.001"},
      {"name longer than DOS takes", 100, "\\" + std::string(75, 'D') + "\\~zk"},
  };
  // A refusal must leave nothing behind, neither a created swap file nor an open handle. The last
  // name is 1 + 75 + 4 = 80 characters long.
  for (const Case& c : cases) {
    Swap s;
    EXPECT_FALSE(s.Prepare(c.region, c.name)) << c.title;
    EXPECT_FALSE(s.executor.swapFileCreated) << c.title;
    EXPECT_EQ(s.machine.simFiles().openFileCount(), 0) << c.title;
  }
  // Region, name and free space are all good here, so the refusal can come from nothing but the
  // failing create.
  Swap s;
  s.machine.FailNext(FileOp::Create, platform::dos::kAccessDenied);
  EXPECT_FALSE(s.Prepare(100)) << "create fails";
}

TEST(SwapPrepare, ASecondPrepareIsRefusedAndChangesNothing) {
  Swap s;
  s.process().SetExpandedMemory(10);
  ASSERT_TRUE(s.Prepare(20'000));
  const std::uint16_t handle = s.executor.emsHandle;
  // The second request differs in size and name so that any effect would show: 40,000 bytes would
  // take three more pages, and a fallback to disk would create the second file.
  EXPECT_FALSE(s.Prepare(40'000, "\\~zktemp.002"));
  EXPECT_EQ(s.executor.emsHandle, handle);
  EXPECT_EQ(s.executor.regionSize, 20'000);
  // 20,000 bytes took two of the 10 pages, and they are still the only ones taken.
  EXPECT_EQ(s.process().freePages(), 8);
  EXPECT_FALSE(s.machine.FileExists("\\~zktemp.002"));
}

TEST(SwapExecute, WithoutAPreparedSwapNothingRuns) {
  Swap s;
  EXPECT_EQ(s.Execute(), exec::kNotRun);
  // Not even an attempt to start the program may be made, since the region was never saved.
  EXPECT_TRUE(s.process().calls().empty());
}

TEST(SwapExecute, TheWholeRegionComesBackAfterTheChildOverwroteIt) {
  // Both stores must give the same result. Expanded memory needs five pages for this region, the
  // last holding 70,008 - 65,536 = 4,472 bytes, and the file needs two full pieces and one of the
  // same 4,472 bytes.
  for (const bool ems : {true, false}) {
    Swap s;
    if (ems) s.process().SetExpandedMemory(10);
    constexpr std::size_t kBytes = 70'008;  // the whole heap top: pages and pieces, the last short
    std::byte* region = s.FillRegion(kBytes);
    bool overwritten = false;
    s.process().AddProgram(kInterpreter, [&](const ExecCall& call) {
      // Without this proof that the child really destroyed the region, finding it intact
      // afterwards would say nothing about the swap.
      overwritten = s.OverwrittenByChild(region, kBytes);
      EXPECT_EQ(call.blockSizeBytes, 0u);  // the whole arena was the child's
    });
    ASSERT_TRUE(s.Prepare(s.run_time.heap().HeapTop()));
    EXPECT_EQ(s.Execute(), 0);
    EXPECT_TRUE(overwritten) << "ems " << ems;
    EXPECT_TRUE(s.RegionIntact(region, kBytes)) << "ems " << ems;
    // The program block must also be back at its full size, or the heap would reach past the
    // memory the program owns.
    EXPECT_EQ(s.process().ProgramBlockSize(), exec_test::kHeapBytes);
    // The swap stays prepared until it is released, and can run again.
    EXPECT_EQ(s.Execute(), 0);
    EXPECT_TRUE(s.RegionIntact(region, kBytes)) << "ems " << ems;
  }
}

TEST(SwapExecute, TheFileTakesPiecesOf32Kb) {
  platform::sim::SimMachine sim;
  // The session is built by hand so that the recording machine stands between the executor and the
  // sim. Each object refers to the ones before it, so the order of these declarations matters.
  RecordingMachine machine(sim);
  platform::RunTime run_time(machine, exec_test::kHeapBytes);
  screen::Toolkit toolkit(machine, run_time);
  screen::Session session{machine, run_time, toolkit};
  exec::ExecutorState executor;
  // Makes the heap's memory the block that the sim's process shrinks and regrows around the child.
  machine.process().SetProgramBlock(run_time.heap().Memory());
  sim.simProcess().AddProgram(kInterpreter);
  run_time.Allocate(70'000);
  ASSERT_TRUE(exec::PrepareSwap(session, executor, 70'000, kSwapName));
  EXPECT_EQ(exec::ExecuteSwapped(session, executor, kInterpreter, "/c"), 0);
  // 70,000 = 2 * 32,768 + 4,464. No expanded memory was set up, so the swap goes to the file, and
  // reading back uses the same pieces as writing.
  const std::vector<std::size_t> pieces{32'768, 32'768, 4'464};
  EXPECT_EQ(machine.recording().writes, pieces);
  EXPECT_EQ(machine.recording().reads, pieces);
}

TEST(SwapExecute, TheExpandedMemoryPageMapIsPutBack) {
  Swap s;
  s.process().SetExpandedMemory(10);
  const std::uint16_t other = s.process().AllocatePages(1).value;  // another program's page
  ASSERT_EQ(s.process().MapPage(other, 0, 0), 0);
  s.FillRegion(40'000);
  ASSERT_TRUE(s.Prepare(40'000));
  // Stays empty if the child never runs, and an empty value differs from before, so the comparison
  // below also proves that the child ran.
  std::optional<platform::sim::SimProcess::Mapping> during;
  s.process().AddProgram(kInterpreter, [&](const ExecCall&) { during = s.process().MappedAt(0); });
  EXPECT_EQ(s.Execute(), 0);
  const platform::sim::SimProcess::Mapping before{other, 0};
  // The executor maps its own pages while it copies, so the old mapping has to be back twice:
  // before the child starts, and again after the region is copied in.
  EXPECT_EQ(during, before);
  EXPECT_EQ(s.process().MappedAt(0), before);
}

// A path cut short would name another program, or none: an interpreter deep in a directory
// tree would never run.
TEST(SwapExecute, ThePathIsGivenWholeAndTheTailCutTo126Characters) {
  Swap s;
  // 103 characters, longer than a DOS path may be, and still passed on uncut.
  const std::string path = "C:\\" + std::string(100, 'P');
  s.process().AddProgram(path);
  ASSERT_TRUE(s.Prepare(100));
  EXPECT_EQ(s.Execute(path, std::string(130, 't')), 0);
  // An assertion, because the lines below index the first call.
  ASSERT_EQ(s.process().calls().size(), 1u);
  EXPECT_EQ(s.process().calls()[0].program, path);
  EXPECT_EQ(s.process().calls()[0].tail, std::string(126, 't'));
}

TEST(SwapExecute, AProgramThatIsNotFoundGivesTheDosErrorAndTheRegionBack) {
  Swap s;
  std::byte* region = s.FillRegion(1000);
  ASSERT_TRUE(s.Prepare(1000));
  // No such program was added to the sim. The start was attempted, so the DOS error is returned
  // instead of kNotRun, and the region must come back just as after a child that ran.
  EXPECT_EQ(s.Execute("C:\\NOWHERE.EXE"), platform::dos::kFileNotFound);
  EXPECT_TRUE(s.RegionIntact(region, 1000));
  EXPECT_EQ(s.process().ProgramBlockSize(), exec_test::kHeapBytes);
}

TEST(SwapExecute, FailuresBeforeTheChildLeaveItUnrunAndTheSwapPrepared) {
  struct Case {
    const char* title;
    bool ems;
    std::function<void(Swap&)> fail;
  };
  // In the short write the disk shrinks to 10 free bytes after the file was created with room
  // enough, so the 1,000 bytes no longer fit.
  const Case cases[] = {
      {"seek", false, [](Swap& s) { s.machine.FailNext(FileOp::Seek, 25); }},
      {"write error", false, [](Swap& s) { s.machine.FailNext(FileOp::Write, 29); }},
      {"short write", false, [](Swap& s) { s.machine.simFiles().SetFreeSpace('C', 10); }},
      {"page not mapped", true, [](Swap& s) { s.process().FailNext(ProcessOp::MapPage, 0x8a); }},
      {"shrink refused", false, [](Swap& s) { s.process().FailNext(ProcessOp::Resize, 7); }},
  };
  for (const Case& c : cases) {
    Swap s;
    if (c.ems) s.process().SetExpandedMemory(10);
    std::byte* region = s.FillRegion(1000);
    ASSERT_TRUE(s.Prepare(1000)) << c.title;
    // Set after Prepare, so that the failure strikes the swap-out and not the preparation.
    c.fail(s);
    EXPECT_EQ(s.Execute(), exec::kNotRun) << c.title;
    EXPECT_TRUE(s.process().calls().empty()) << c.title;
    EXPECT_TRUE(s.RegionIntact(region, 1000)) << c.title;
    // The swap is kept, so the caller may try again and still has to release it.
    EXPECT_TRUE(s.executor.emsAllocated || s.executor.swapFileCreated) << c.title;
  }
}

TEST(SwapExecute, MemoryThatCannotBeMadeWholeEndsAtOnceWithoutTheExitChain) {
  struct Case {
    const char* title;
    bool ems;
    std::function<void(Swap&)> fail;  // done by the child, after the swap-out
    int exit_code;
  };
  // The exit code tells what was lost: 255 when the block could not regrow, 254 when the swap file
  // could not be read back whole, 253 when a page of expanded memory could not be mapped.
  const Case cases[] = {
      {"block not regrown", false, [](Swap& s) { s.process().FailNext(ProcessOp::Resize, 8); },
       255},
      {"swap file seek", false, [](Swap& s) { s.machine.FailNext(FileOp::Seek, 25); }, 254},
      {"swap file read", false, [](Swap& s) { s.machine.FailNext(FileOp::Read, 30); }, 254},
      {"swap file short", false,
       [](Swap& s) { s.machine.simFiles().AddFile("\\~zktemp.001", std::string(10, 'x')); }, 254},
      {"page not mapped", true, [](Swap& s) { s.process().FailNext(ProcessOp::MapPage, 0x8a); },
       253},
  };
  for (const Case& c : cases) {
    Swap s;
    if (c.ems) s.process().SetExpandedMemory(10);
    s.FillRegion(1000);
    bool chain_ran = false;
    s.run_time.AddExitProcedure([&] { chain_ran = true; });
    ASSERT_TRUE(s.Prepare(1000)) << c.title;
    // The child arms the failure while it runs. Set any earlier, it would hit the seek, mapping or
    // resize of the swap-out, which merely leaves the child unrun.
    s.process().AddProgram(kInterpreter, [&](const ExecCall&) { c.fail(s); });
    const std::optional<platform::ProgramEnd> end = s.ExecuteEnding();
    ASSERT_TRUE(end) << c.title;
    // The end travels as an exception and is handed to the exit chain as at a real program end. It
    // must come through with its code while the added procedure is skipped, because the heap still
    // holds the child's bytes.
    EXPECT_EQ(s.run_time.RunExitChain(*end), c.exit_code) << c.title;
    EXPECT_FALSE(chain_ran) << c.title;
    // This end is not a run-time error, so no error address may be set.
    EXPECT_FALSE(s.run_time.errorAddress()) << c.title;
  }
}

TEST(SwapRelease, TheSwapFileStaysHiddenAndSystemUntilReleased) {
  Swap s;
  ASSERT_TRUE(s.Prepare(1000));
  EXPECT_EQ(s.Execute(), 0);
  const auto attributes = s.machine.files().GetAttributes(kSwapName);
  ASSERT_TRUE(attributes.ok());
  // The file must still carry both attributes after a run, since the swap stays prepared.
  EXPECT_EQ(attributes.value, platform::attr::kHidden | platform::attr::kSystem);
  exec::ReleaseSwap(s.session, s.executor);
  EXPECT_FALSE(s.machine.FileExists(kSwapName));
  // The file was held open between runs, so releasing it has to close the handle as well as erase
  // the file.
  EXPECT_EQ(s.machine.simFiles().openFileCount(), 0);
  EXPECT_FALSE(s.executor.swapFileCreated);
  EXPECT_TRUE(s.Prepare(1000)) << "idle again";
}

TEST(SwapRelease, TheExitChainReleasesASwapStillPrepared) {
  struct Case {
    const char* title;
    bool ems;
    // The exit code, and whether the program ends by a run-time error.
    platform::ProgramEnd end;
  };
  const Case cases[] = {
      {"file, normal end", false, {0, false}},
      {"file, run-time error", false, {101, true}},
      {"expanded memory, normal end", true, {0, false}},
      {"expanded memory, run-time error", true, {203, true}},
  };
  for (const Case& c : cases) {
    Swap s;
    if (c.ems) s.process().SetExpandedMemory(10);
    ASSERT_TRUE(s.Prepare(1000)) << c.title;
    // Nothing here calls ReleaseSwap, so the cleanup must come from the exit chain itself, at a
    // normal end and at an error alike.
    s.run_time.RunExitChain(c.end);
    EXPECT_FALSE(s.machine.FileExists(kSwapName)) << c.title;
    EXPECT_EQ(s.process().allocatedHandles(), 0) << c.title;
    // A session without expanded memory has 0 pages, so 0 is the expected count in the file cases.
    EXPECT_EQ(s.process().freePages(), c.ems ? 10 : 0) << c.title;
  }
}

}  // namespace
