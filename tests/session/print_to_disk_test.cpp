// Print to Disk on the sim machine: the prompt, the names it refuses (wild cards, names that
// cannot be created) and those it takes, the exact bytes written, and the failures that end
// through the error report.
#include "print/print_to_disk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maker/dos_stub.h"
#include "session/print_session.h"
#include "support/book_fixture.h"
#include "support/sim_session.h"

namespace {

using print_test::Chapter;
using print_test::Printable;
using print_test::Text;

const std::vector<std::string> kLines = {"see |Apple| now", "a~|b`c", "  `bold` end  ", ""};
constexpr char kLinesWritten[] = "see Apple now\r\na|b`c\r\n  bold end  \r\n\r\n";

struct DiskRun {
  sim_test::SimSession session;
  platform::TextMemory before;  // the screen as the viewer left it
  platform::TextMemory after;

  // Types the reply and Enter, then runs Print to Disk over the lines; the exit code, or nothing
  // when the program was left waiting for a key.
  std::optional<int> Run(const std::vector<std::string>& lines, const std::string& reply,
                         bool answer_message = false) {
    session.machine.Type(reply);
    session.machine.PushKey(13);
    if (answer_message) session.machine.PushKey(' ');
    const Chapter chapter(lines);
    return session.RunBody([&](app::Program& program) {
      program.toolkit.CursorOff();
      for (int row = 1; row <= 24; ++row)
        program.toolkit.WriteAt(1, row, {15, 1}, std::string(80, static_cast<char>('A' + row)));
      before = program.toolkit.text();
      print::PrintToDisk(program.session, chapter.text, Printable(), program.BookPath());
      after = program.toolkit.text();
    });
  }
  std::string File(const std::string& path) const { return Text(session.machine.FileBytes(path)); }
  bool Exists(const std::string& path) const { return session.machine.FileExists(path); }
};

TEST(PrintToDisk, PromptOnRow20InTheStatusColours) {
  sim_test::RecordingSimMachine sim;
  sim.AddFile(sim_test::kStubPath, maker::MinimalDosStub());
  sim.Type("ab");  // no Enter: the screen is read while the reply is typed
  const Chapter chapter(kLines);
  EXPECT_THROW(app::RunProgram(sim, {sim_test::kStubPath},
                               [&](app::Program& program) {
                                 program.toolkit.CursorOff();
                                 program.toolkit.WriteAt(1, 20, {15, 1}, std::string(80, '.'));
                                 print::PrintToDisk(program.session, chapter.text, Printable(), program.BookPath());
                               }),
               platform::sim::ScriptExhausted);
  ASSERT_FALSE(sim.screensAtWaits().empty());
  const platform::TextMemory& typing = sim.screensAtWaits().back();
  std::string row;
  for (int column = 1; column <= 80; ++column)
    row += static_cast<char>(typing.At(column, 20).character);
  EXPECT_EQ(row, "Filename :ab" + std::string(13, ' ') + std::string(55, '.'));
  for (const int column : {1, 11, 12, 25}) EXPECT_EQ(typing.At(column, 20).attribute, 0x70);
  EXPECT_EQ(typing.At(26, 20).attribute, 0x1F);
  EXPECT_EQ(typing.cursor.column, 13);
  EXPECT_EQ(typing.cursor.row, 20);
  EXPECT_FALSE(typing.cursor.visible);  // as the viewer left it
}

TEST(PrintToDisk, WritesTheChapterWithoutMarksOrFormFeed) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string reply;
    std::string path;
    std::string bytes;
  };
  const Case cases[] = {
      {"a chapter", kLines, "CHAPTER.TXT", "C:\\CHAPTER.TXT", kLinesWritten},
      {"an empty chapter", {}, "EMPTY.TXT", "C:\\EMPTY.TXT", ""},
      {"a 20-character reply", {"x"}, "ABCDEFGHIJKLMNOPQRST", "C:\\ABCDEFGHIJKLMNOP", "x\r\n"},
      {"code page 437 as stored",
       {"\xC9\xCD\xBB caf\x82"},
       "sub\\cp.txt",
       "C:\\SUB\\CP.TXT",
       "\xC9\xCD\xBB caf\x82\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiskRun run;
    run.session.machine.simFiles().AddDirectory("C:\\SUB");
    EXPECT_EQ(run.Run(c.lines, c.reply), 0);
    ASSERT_TRUE(run.Exists(c.path));
    EXPECT_EQ(run.File(c.path), c.bytes);
    EXPECT_EQ(run.after, run.before);  // the whole page back, however long the echo ran
  }
}

TEST(PrintToDisk, ExistingFileIsReplaced) {
  DiskRun run;
  run.session.machine.AddFile("C:\\OLD.TXT", std::string(500, 'o'));
  EXPECT_EQ(run.Run(kLines, "old.txt"), 0);
  EXPECT_EQ(run.File("C:\\OLD.TXT"), kLinesWritten);
}

TEST(PrintToDisk, EmptyReplyOrNoPrintingWritesNothing) {
  DiskRun empty;
  EXPECT_EQ(empty.Run(kLines, ""), 0);  // no message waits for a key
  EXPECT_EQ(empty.after, empty.before);
  EXPECT_FALSE(empty.session.machine.files().FindFirst("C:\\*.TXT", platform::attr::kAny).ok());

  DiskRun disabled;
  disabled.session.machine.Type("NOPE.TXT");
  const Chapter chapter(kLines);
  EXPECT_EQ(disabled.session.RunBody([&](app::Program& program) {
    print::PrintToDisk(program.session, chapter.text, Printable(false), program.BookPath());
  }),
            0);
  EXPECT_FALSE(disabled.Exists("C:\\NOPE.TXT"));
  EXPECT_FALSE(disabled.session.machine.simConsole().ScriptEmpty());  // no prompt read the keys
}

TEST(PrintToDisk, RefusedNamesShowWhyAndWriteNothing) {
  struct Case {
    std::string reply;
    std::string message;
  };
  const Case cases[] = {
      {"A?.TXT", "Wild cards are not supported."},
      {"*.TXT", "Wild cards are not supported."},
      {"NODIR\\X.TXT", "Illegal file name NODIR\\X.TXT"},  // the name as typed
      {"Q:\\X.TXT", "Illegal file name Q:\\X.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    DiskRun waiting;
    EXPECT_EQ(waiting.Run(kLines, c.reply), std::nullopt);
    EXPECT_NE(waiting.session.machine.RowText(19).find(c.message), std::string::npos)
        << waiting.session.machine.Dump();

    DiskRun answered;
    EXPECT_EQ(answered.Run(kLines, c.reply, true), 0);
    EXPECT_FALSE(
        answered.session.machine.files().FindFirst("C:\\*.TXT", platform::attr::kAny).ok());
    EXPECT_EQ(answered.after, answered.before);
  }
}

// The probe is the file written: nothing is created twice, and no handle is left open.
TEST(PrintToDisk, TheNewFileIsMadeOnceAndClosed) {
  DiskRun run;
  EXPECT_EQ(run.Run(kLines, "NEW.TXT"), 0);
  EXPECT_EQ(run.File("C:\\NEW.TXT"), kLinesWritten);
  EXPECT_EQ(run.session.machine.simFiles().openFileCount(), 0);
}

// The open book is never written over, by its own name or another that reaches it.
TEST(PrintToDisk, TheOpenBookIsRefused) {
  DiskRun run;
  const std::vector<std::uint8_t> stub = maker::MinimalDosStub();
  const std::string book(stub.begin(), stub.end());
  EXPECT_EQ(run.Run(kLines, "stub.exe"), std::nullopt);  // the book's name in lower case
  EXPECT_NE(run.session.machine.RowText(19).find("The open book cannot be written over"),
            std::string::npos)
      << run.session.machine.Dump();
  EXPECT_EQ(Text(run.session.machine.FileBytes(sim_test::kStubPath)), book);
}

// Names that pass the check but cannot be written, and a disk that fills up midway: the error
// report names the DOS error; a file cut short keeps the lines written so far.
TEST(PrintToDisk, WriteFailuresEndThroughTheErrorReport) {
  struct Case {
    const char* name;
    std::string reply;
    std::function<void(platform::sim::SimMachine&)> setup;
    const char* report;
    const char* path;
    std::string left;  // what the file holds afterwards
  };
  const Case cases[] = {
      {"a directory", "DOCS", [](auto& sim) { sim.simFiles().AddDirectory("C:\\DOCS"); },
       "Error: 5 - Access denied", nullptr, ""},
      {"a read-only file", "RO.TXT",
       [](auto& sim) { sim.simFiles().AddFile("C:\\RO.TXT", "kept", platform::attr::kReadOnly); },
       "Error: 5 - Access denied", "C:\\RO.TXT", "kept"},
      {"a full disk", "FULL.TXT", [](auto& sim) { sim.simFiles().SetFreeSpace('C', 20); },
       "Error: 101 - Disk write error (full?)", "C:\\FULL.TXT", "see Apple now\r\na|b`c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiskRun waiting;
    c.setup(waiting.session.machine);
    EXPECT_EQ(waiting.Run(kLines, c.reply), std::nullopt);
    EXPECT_NE(waiting.session.machine.RowText(19).find(std::string("Abnormal exit: - ") + c.report),
              std::string::npos)
        << waiting.session.machine.Dump();
    if (c.path != nullptr) {
      EXPECT_EQ(waiting.File(c.path), c.left);
    }

    DiskRun answered;
    c.setup(answered.session.machine);
    EXPECT_EQ(answered.Run(kLines, c.reply, true), 1);
  }
}

}  // namespace
