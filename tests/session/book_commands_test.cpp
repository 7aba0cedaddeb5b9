// A book's commands in the whole reader on the sim machine: the start and exit commands, a
// command chapter, the executor's place in start-up, and a book from elsewhere that runs nothing
// unless the reader allows it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "exec/exec_state.h"
#include "maker/book_source.h"
#include "maker/dos_stub.h"
#include "platform/sim/sim_machine.h"
#include "support/book_fixture.h"
#include "support/sim_session.h"

namespace {

using platform::sim::ExecCall;

constexpr char kBookPath[] = "C:\\BOOK.EXE";
constexpr char kInterpreter[] = "C:\\COMMAND.COM";

// Three chapters; chapter 2 is the command chapter "#!SHOW INTRO.PIC".
maker::BookSource CommandBook() {
  maker::BookSource source;
  source.titleLines = {"Commands", "", ""};
  source.startCommand = "START";
  source.exitCommand = "LEAVE";
  source.AddChapter("One", {"Text of one"}).bookmarkEnabled = false;
  source.AddChapter("Two", {"#!SHOW INTRO.PIC"}).bookmarkEnabled = false;
  source.AddChapter("Three", {"Text of three"}).bookmarkEnabled = false;
  return source;
}

struct Reader {
  sim_test::RecordingSimMachine machine;  // keeps the screen at every wait for a key
  std::vector<std::string> tails;
  std::string exhausted;

  explicit Reader(const maker::BookSource& source = CommandBook(),
                  platform::sim::SimProcess::Child child = {}) {
    machine.AddFile(kBookPath, maker::BuildBook(source, maker::MinimalDosStub()));
    machine.SetEnv("COMSPEC", kInterpreter);
    machine.simProcess().AddProgram(kInterpreter, [this, child](const ExecCall& call) {
      tails.push_back(call.tail);
      if (child) child(call);
    });
  }
  std::optional<int> Run(std::vector<std::string> args,
                         exec::CommandConsent consent = exec::CommandConsent::Allowed) {
    try {
      return app::RunProgram(machine, std::move(args), platform::kDefaultHeapBytes, consent);
    } catch (const platform::sim::ScriptExhausted& e) {
      exhausted = e.what();
      return std::nullopt;
    }
  }
};

TEST(BookCommands, TheStartCommandRunsOnlyWithoutAnArgumentAndTheExitCommandAlways) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> tails;
  };
  const Case cases[] = {
      // Every buffer is given back before the exit command: nothing to swap, so the road
      // without a swap.
      {{kBookPath}, {"/cSTART", " /c LEAVE"}},
      {{kBookPath, "3"}, {" /c LEAVE"}},
      {{kBookPath, "x"}, {" /c LEAVE"}},  // any argument leaves the start command out
  };
  for (const Case& c : cases) {
    Reader reader;
    reader.machine.PushKey(27);  // leave the menu, or the chapter opened at once
    EXPECT_EQ(reader.Run(c.args), 0) << reader.exhausted;
    EXPECT_EQ(reader.tails, c.tails) << c.args.size();
  }
}

TEST(BookCommands, ACommandChapterRunsAndTheMenuComesBackAsItWas) {
  Reader reference;
  reference.machine.PushExtended(80);
  reference.Run({kBookPath});
  const platform::TextMemory menu = reference.machine.Text();

  Reader reader(CommandBook(), reference.machine.ChildResettingVideoMode());
  reader.machine.PushExtended(80);
  reader.machine.PushKey(13);  // chapter 2: its command, then the menu again
  reader.Run({kBookPath});
  EXPECT_EQ(reader.tails, (std::vector<std::string>{"/cSTART", "/cSHOW INTRO.PIC"}));
  EXPECT_EQ(reader.machine.Text(), menu) << reader.machine.Dump();
}

TEST(BookCommands, TheExecutorReleasesASwapAtEveryEndOfTheProgram) {
  for (const bool error : {false, true}) {
    sim_test::SimSession session;
    session.machine.PushKey(' ');  // dismisses the error report
    session.RunBody([&](app::Program& program) {
      program.run_time.Allocate(1000);
      ASSERT_TRUE(
          program.commands.hooks.prepare(program.run_time.heap().HeapTop(), "\\~zktemp.001"));
      ASSERT_TRUE(session.machine.FileExists("C:\\~ZKTEMP.001"));
      if (error) program.run_time.RunError(203);
    });
    EXPECT_EQ(session.exitCode, error ? 1 : 0);
    EXPECT_FALSE(session.machine.FileExists("C:\\~ZKTEMP.001")) << error;
  }
}

TEST(BookCommands, ABookFromElsewhereRunsNothingUnasked) {
  struct Case {
    const char* title;
    std::uint8_t answer;
    std::vector<std::string> tails;
  };
  const Case cases[] = {
      {"yes", 'y', {"/cSTART", "/cSHOW INTRO.PIC", " /c LEAVE"}},
      {"no", 'n', {}},
  };
  for (const Case& c : cases) {
    Reader reader;
    sim_test::RecordingSimMachine& machine = reader.machine;
    machine.PushKey(c.answer);  // asked before the start command
    machine.PushExtended(80);
    machine.PushKey(13);  // the command chapter
    machine.PushKey(27);
    EXPECT_EQ(reader.Run({kBookPath}, exec::CommandConsent::Ask), 0) << c.title << reader.exhausted;
    EXPECT_EQ(reader.tails, c.tails) << c.title;
    EXPECT_NE(machine.ScreenWith("START"), nullptr) << c.title;
    EXPECT_EQ(machine.ScreenWith("SHOW INTRO.PIC"), nullptr) << c.title << ": asked only once";
  }
}

}  // namespace
