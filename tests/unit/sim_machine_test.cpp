// Tests of the sim machine: its input script, waits, Ctrl-Break and the mouse.
#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::InputEvent;
using platform::MouseButton;
using platform::MouseDirection;
using platform::sim::FileOp;
using platform::sim::ScriptExhausted;
using platform::sim::SimMachine;

// --- Script and clock -----------------------------------------------------------------------

TEST(SimScript, ReadingPastTheEndThrowsWithTheScreen) {
  SimMachine machine;
  machine.Text().At(1, 2).character = 0xC9;  // a box corner, shown as UTF-8
  machine.PushKey('x');
  auto& console = machine.console();
  EXPECT_EQ(console.ReadInput(-1), InputEvent::Key('x'));
  try {
    console.ReadInput(-1);
    FAIL() << "no exception";
  } catch (const ScriptExhausted& e) {
    // The corner was put in column 1 of an otherwise blank row. It stands between two line ends in
    // the message, so the blanks after it are left out and the character is translated.
    EXPECT_NE(std::string(e.what()).find("\n╔\n"), std::string::npos) << e.what();
  }
}

TEST(SimScript, APollingLoopAfterTheEndFailsInsteadOfHanging) {
  SimMachine machine;
  // No input was scripted, so the loop below could run without end. The sim has to throw from one
  // of its two calls, although a finite ReadInput past the end just reports nothing.
  auto& console = machine.console();
  EXPECT_THROW(
      {
        while (!console.InputWaiting()) console.Delay(10);
      },
      ScriptExhausted);
}

TEST(SimScript, WaitsPassOnlyAsTimeIsSpent) {
  SimMachine machine;
  auto& console = machine.console();
  // The 1000 ms are used up in pieces: the first read takes 400 and leaves 600, the delay takes
  // 500 and leaves 100, and the read of 200 gets the key after 100. The clock then stands at 1000,
  // not 1100.
  machine.PushWait(1000);
  machine.PushKey('a');
  EXPECT_FALSE(console.InputWaiting());  // the wait comes first
  EXPECT_EQ(console.ReadInput(400), std::nullopt);
  EXPECT_EQ(console.TickCount(), 7u);  // 400 ms at 18.2 ticks a second
  console.Delay(500);
  EXPECT_FALSE(console.InputWaiting());
  EXPECT_EQ(console.ReadInput(200), InputEvent::Key('a'));  // 100 ms were left of the wait
  EXPECT_EQ(machine.simConsole().elapsedMs(), 1000u);
  // A finite wait after the end of the script lets time pass and reports nothing.
  EXPECT_EQ(console.ReadInput(1000), std::nullopt);
  EXPECT_EQ(console.TickCount(), 36u);
}

TEST(SimScript, UnlimitedReadSkipsWaits) {
  SimMachine machine;
  machine.PushWait(5000);
  machine.PushExtended(59);
  EXPECT_EQ(machine.console().ReadInput(-1), InputEvent::Extended(59));
  EXPECT_EQ(machine.simConsole().elapsedMs(), 5000u);
}

TEST(SimScript, FlushDropsTypedInputButNotLaterTime) {
  SimMachine machine;
  machine.Type("abc");
  machine.PushWait(100);
  machine.PushKey('d');
  // The keys a, b and c lie before the wait and are dropped. The wait marks what follows as later
  // input, so d survives the flush.
  machine.console().FlushInput();
  EXPECT_EQ(machine.console().ReadInput(-1), InputEvent::Key('d'));
}

TEST(SimScript, BreakIsTakenOnceWhereTheScriptPutsIt) {
  SimMachine machine;
  machine.PushKey('a');
  machine.PushBreak();
  auto& console = machine.console();
  // The key a is still in front of the break, so there is none to take yet. Reading the key brings
  // the break into force, and taking it clears it.
  EXPECT_FALSE(console.TakeBreak());
  EXPECT_EQ(console.ReadInput(-1), InputEvent::Key('a'));
  EXPECT_TRUE(console.TakeBreak());
  EXPECT_FALSE(console.TakeBreak());
  EXPECT_EQ(console.ReadInput(-1), InputEvent::Key(0, 0));  // the key the break left
  machine.BreakNow();
  EXPECT_TRUE(console.TakeBreak());
}

TEST(SimScript, AClosedTerminalStaysClosed) {
  SimMachine machine;
  machine.PushTerminate();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(machine.console().ReadInput(-1)->kind, InputEvent::Kind::Terminate);
  }
}

TEST(SimMouse, StateFollowsTheScriptedEvents) {
  SimMachine machine;
  auto& console = machine.console();
  console.SetMousePosition(40, 13);
  machine.PushMove(MouseDirection::Up);
  machine.PushMove(MouseDirection::Right);
  machine.PushPress(MouseButton::Left);
  machine.PushRelease(MouseButton::Left);
  console.ReadInput(-1);
  console.ReadInput(-1);
  // The press is already in the script but not yet read. State changes as events are read, so the
  // button is still up; the two moves have taken the pointer from 40,13 to 41,12.
  EXPECT_FALSE(console.ReadMouse().left);
  console.ReadInput(-1);
  const platform::MouseState held = console.ReadMouse();
  EXPECT_TRUE(held.left);
  EXPECT_EQ(held.column, 41);
  EXPECT_EQ(held.row, 12);
  EXPECT_TRUE(console.ReadMouse().left);  // held until the release is read
  console.ReadInput(-1);
  EXPECT_FALSE(console.ReadMouse().left);

  machine.SetMousePresent(false);
  EXPECT_EQ(console.ReadMouse().column, 1);
}

// The pointer seen over cells moves the mouse only in a drag, with any button, as the terminal
// and the window report it.
TEST(SimMouse, APointerMovedWithTheMiddleButtonHeldIsADrag) {
  SimMachine machine;
  auto& console = machine.console();
  console.SetMousePosition(10, 10);
  machine.PushPointer(12, 10);  // no button: only the cell follows
  machine.PushPress(MouseButton::Middle);
  machine.PushPointer(12, 14);
  machine.PushRelease(MouseButton::Middle);
  // The first pointer report made no event, so the press is the first thing read, yet the column
  // has already gone from 10 to 12. The second report, with the button held, gives one Down move
  // although it spans four rows.
  EXPECT_EQ(console.ReadInput(-1), InputEvent::Press(MouseButton::Middle));
  EXPECT_EQ(console.ReadMouse().column, 12);
  EXPECT_EQ(console.ReadInput(-1), InputEvent::Move(MouseDirection::Down));
  EXPECT_EQ(console.ReadInput(-1), InputEvent::Release(MouseButton::Middle));
  EXPECT_EQ(console.ReadMouse().row, 14);
}

// --- Drives ---------------------------------------------------------------------------------

TEST(SimDrives, PathsAreDosPathsRelativeToTheCurrentDirectory) {
  SimMachine machine;
  auto& files = machine.simFiles();
  machine.AddFile("C:\\BOOKS\\Guide.exe", std::string("MZ"));
  EXPECT_EQ(files.FullPath("c:/books/../books/./guide.EXE"), "C:\\BOOKS\\GUIDE.EXE");
  EXPECT_EQ(files.ChangeDirectory("books"), 0);
  EXPECT_EQ(files.CurrentDirectory().value, "C:\\BOOKS");
  EXPECT_TRUE(files.Open("GUIDE.EXE", platform::OpenMode::Read).ok());
  EXPECT_EQ(files.FullPath("..\\X.BMK"), "C:\\X.BMK");
  EXPECT_EQ(files.ChangeDirectory("C:\\NOWHERE"), platform::dos::kPathNotFound);
  // Both failed changes leave C:\BOOKS as the directory of drive C, which the last line of the
  // test relies on. An unknown drive has its own code here, while Open reports it as a missing
  // path.
  EXPECT_EQ(files.ChangeDirectory("Q:\\"), platform::dos::kInvalidDrive);
  files.AddDrive('A');
  EXPECT_EQ(files.ChangeDirectory("A:"), 0);
  EXPECT_EQ(files.CurrentDirectory().value, "A:\\");
  EXPECT_EQ(files.FullPath("C:GUIDE.EXE"), "C:\\BOOKS\\GUIDE.EXE");  // C: keeps its directory
}

TEST(SimDrives, NamePartKeepsEightCharacters) {
  SimMachine machine;
  auto& files = machine.files();
  EXPECT_EQ(files.NamePart("C:\\BOOKS\\GUIDE.EXE"), "GUIDE");
  // The drive is left out and ten characters are cut to eight. Unlike FullPath, NamePart keeps the
  // case, as the next call shows.
  EXPECT_EQ(files.NamePart("A:LONGERNAME.EXE"), "LONGERNA");
  EXPECT_EQ(files.NamePart("rivuda"), "rivuda");
  EXPECT_EQ(files.NamePart("C:\\DIR.X\\"), "");
}

TEST(SimDrives, FindFirstMatchesWildCardsAndAttributes) {
  SimMachine machine;
  auto& files = machine.simFiles();
  files.AddFile("C:\\README", std::string("r"));
  files.AddFile("C:\\GUIDE.BMK", std::string("b"));
  files.AddFile("C:\\SECRET.TXT", std::string("s"), platform::attr::kHidden);
  files.AddDirectory("C:\\BOOKS");
  struct Case {
    std::string pattern;
    std::uint8_t attributes;
    std::string found;  // empty: nothing found
  };
  // With attributes 0, hidden files and directories are not found; kAny brings them in. A star
  // alone matches names without an extension, so * finds README and not GUIDE.BMK, while README.*
  // also matches a name that has no extension.
  const std::vector<Case> cases = {
      {"guide.bmk", 0, "GUIDE.BMK"},
      {"*.BMK", 0, "GUIDE.BMK"},
      {"G?IDE.*", 0, "GUIDE.BMK"},
      {"GUIDE", 0, ""},
      {"*", 0, "README"},
      {"README.*", 0, "README"},
      {"SECRET.TXT", 0, ""},
      {"SECRET.TXT", platform::attr::kAny, "SECRET.TXT"},
      {"BOOKS", 0, ""},
      {"BOOKS", platform::attr::kAny, "BOOKS"},
      {"C:\\NODIR\\*.*", 0, ""},
      {"GUIDE.BM?", 0, "GUIDE.BMK"},
  };
  for (const Case& c : cases) {
    const auto result = files.FindFirst(c.pattern, c.attributes);
    EXPECT_EQ(result.ok() ? result.value.name : "", c.found) << c.pattern;
  }
  // The table turns each failure into an empty name, so the code for a missing directory is
  // checked apart.
  EXPECT_EQ(files.FindFirst("C:\\NODIR\\*.*", 0).error, platform::dos::kPathNotFound);
}

TEST(SimDrives, WritesStopAtAFullDisk) {
  SimMachine machine;
  auto& files = machine.simFiles();
  files.SetFreeSpace('C', 10);
  const auto file = files.Create("C:\\OUT.TXT").value;
  // A full disk shows as a short count: 10 of the 13 bytes are stored. It is up to the caller to
  // compare the count with the request.
  EXPECT_EQ(files.Write(file, "0123456789abc", 13).value, 10u);
  EXPECT_EQ(files.FreeSpace("OUT.TXT").value, 0u);
  files.Close(file);
  EXPECT_EQ(machine.FileBytes("C:\\OUT.TXT").size(), 10u);
  EXPECT_EQ(files.Erase("C:\\OUT.TXT"), 0);
  EXPECT_EQ(files.FreeSpace("C:\\").value, 10u);
}

TEST(SimDrives, ErrorCodesOfFileOperations) {
  SimMachine machine;
  auto& files = machine.simFiles();
  machine.AddFile("C:\\RO.TXT", std::string("r"));
  files.SetAttributes("C:\\RO.TXT", platform::attr::kReadOnly);
  files.AddDirectory("C:\\DIR");
  using platform::dos::kAccessDenied, platform::dos::kFileNotFound, platform::dos::kPathNotFound;
  // The code tells a missing file in an existing directory from a missing directory on the way,
  // and an absent drive counts as the latter.
  EXPECT_EQ(files.Open("C:\\NONE.TXT", platform::OpenMode::Read).error, kFileNotFound);
  EXPECT_EQ(files.Open("C:\\NONE\\X.TXT", platform::OpenMode::Read).error, kPathNotFound);
  EXPECT_EQ(files.Open("C:\\DIR", platform::OpenMode::Read).error, kAccessDenied);
  EXPECT_EQ(files.Open("C:\\RO.TXT", platform::OpenMode::ReadWrite).error, kAccessDenied);
  EXPECT_EQ(files.Create("C:\\RO.TXT").error, kAccessDenied);
  EXPECT_EQ(files.Create("C:\\NONE\\X.TXT").error, kPathNotFound);
  EXPECT_EQ(files.Erase("C:\\RO.TXT"), kAccessDenied);
  EXPECT_EQ(files.Open("D:\\X.TXT", platform::OpenMode::Read).error, kPathNotFound);
  EXPECT_EQ(files.GetAttributes("C:\\DIR").value, platform::attr::kDirectory);

  const auto reading = files.Open("C:\\RO.TXT", platform::OpenMode::Read).value;
  EXPECT_EQ(files.Write(reading, "x", 1).error, kAccessDenied);
  EXPECT_EQ(files.Close(reading), 0);
  // The handle is closed, and even a read of no bytes into a null buffer fails on that.
  EXPECT_EQ(files.Read(reading, nullptr, 0).error, platform::dos::kInvalidHandle);

  std::vector<platform::FileHandle> handles;
  // The earlier handle was closed, so all kMaxOpenFiles places are free. The loop takes them and
  // keeps them open, and one more open is refused.
  for (int i = 0; i < platform::sim::SimFileSystem::kMaxOpenFiles; ++i) {
    handles.push_back(files.Open("C:\\RO.TXT", platform::OpenMode::Read).value);
  }
  EXPECT_EQ(files.Open("C:\\RO.TXT", platform::OpenMode::Read).error,
            platform::dos::kTooManyOpenFiles);
}

TEST(SimDrives, InjectedFailureHitsTheNextCallOnly) {
  SimMachine machine;
  machine.AddFile("C:\\A.TXT", std::string("abc"));
  // The failure waits for an Open and is used up by it, so the same call succeeds the second time.
  machine.FailNext(FileOp::Open, platform::dos::kDriveNotReady);
  auto& files = machine.files();
  EXPECT_EQ(files.Open("C:\\A.TXT", platform::OpenMode::Read).error, platform::dos::kDriveNotReady);
  EXPECT_TRUE(files.Open("C:\\A.TXT", platform::OpenMode::Read).ok());
}

TEST(SimDrives, RenameReplacesTheTargetAndMovesDirectories) {
  SimMachine machine;
  auto& files = machine.simFiles();
  machine.AddFile("C:\\NEW.TMP", std::string("new"));
  machine.AddFile("C:\\BOOK.BMK", std::string("old"));
  EXPECT_EQ(files.Rename("C:\\NEW.TMP", "book.bmk"), 0);
  EXPECT_FALSE(machine.FileExists("C:\\NEW.TMP"));
  EXPECT_EQ(machine.FileBytes("C:\\BOOK.BMK"), std::vector<std::uint8_t>({'n', 'e', 'w'}));
  // Adding a file also makes its directory; D1 was not added by itself.
  machine.AddFile("C:\\D1\\F.TXT", std::string("f"));
  EXPECT_EQ(files.Rename("C:\\D1", "C:\\D2"), 0);
  EXPECT_TRUE(machine.FileExists("C:\\D2\\F.TXT"));
  EXPECT_EQ(files.Rename("C:\\NONE", "C:\\X"), platform::dos::kFileNotFound);
}

TEST(SimSettings, NamesAreCaseInsensitive) {
  SimMachine machine;
  // The lower-case name sets COMSPEC, unlike ApplySetting, which wants the exact case. A name that
  // is no setting throws, so a misspelt one cannot pass unnoticed.
  machine.SetEnv("comspec", "C:\\COMMAND.COM");
  EXPECT_EQ(machine.settings().comspec, "C:\\COMMAND.COM");
  EXPECT_EQ(machine.settings().term, std::nullopt);
  EXPECT_THROW(machine.SetEnv("NO_SUCH_SETTING", "x"), std::invalid_argument);
}

// --- Video adapter --------------------------------------------------------------------------

TEST(SimVideo, EachKindAnswersTheAdapterTestsAsItsBiosDoes) {
  using platform::sim::AdapterKind;
  // Three answers tell the kinds apart: no adapter gives 0x10 as memory code where the others give
  // 3, the monochrome EGA sets the first field, and the VGA is the one that answers 0x12 to
  // EnableRefresh.
  struct Case {
    AdapterKind kind;
    std::uint8_t bh, bl, refresh_al;
  };
  for (const Case& c :
       {Case{AdapterKind::None, 0x00, 0x10, 0x00}, Case{AdapterKind::MonochromeEga, 1, 3, 0x00},
        Case{AdapterKind::ColourEga, 0, 3, 0x00}, Case{AdapterKind::Vga, 0, 3, 0x12}}) {
    SimMachine machine;
    machine.simVideo().SetKind(c.kind);
    const platform::EgaInformation info = machine.video().GetEgaInformation();
    EXPECT_EQ(info.monochrome, c.bh) << static_cast<int>(c.kind);
    EXPECT_EQ(info.memoryCode, c.bl) << static_cast<int>(c.kind);
    EXPECT_EQ(machine.video().EnableRefresh(), c.refresh_al) << static_cast<int>(c.kind);
  }
}

TEST(SimVideo, AModeSetBringsBackTheBuiltInFont) {
  SimMachine machine;
  EXPECT_EQ(machine.video().CharacterHeight(), 16);
  // Sixteen bytes for each of 256 characters make the 4096.
  std::vector<std::byte> font(4096, std::byte{0x5a});
  machine.video().LoadUserFont(font.data(), 16, 256, 0, 0);
  ASSERT_TRUE(machine.simVideo().FontInForce().has_value());
  EXPECT_EQ(machine.simVideo().FontInForce()->patterns.size(), 4096u);
  // Restoring the start mode drops the font in force but not the list of loads, so the two are
  // asked separately: one tells what is in use now, the other what has been loaded so far.
  machine.console().RestoreStartMode();
  EXPECT_FALSE(machine.simVideo().FontInForce().has_value());
  EXPECT_EQ(machine.simVideo().FontLoads().size(), 1u);  // the load is still on record
}

}  // namespace
