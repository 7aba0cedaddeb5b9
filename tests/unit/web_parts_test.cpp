// The web machine's pieces that need no browser: the browser's key events as the reader's keys
// (the window's pairs, through the same table), drive C: in memory with what it hands to the
// page, and a print job as the browser's print shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_keys.h"
#include "platform/web/browser_keys.h"
#include "platform/web/memory_drive.h"
#include "platform/web/web_printer.h"

namespace {

using platform::InputEvent;
using platform::KeyModifiers;

constexpr KeyModifiers kPlain{};
constexpr KeyModifiers kShift{.shift = true};
constexpr KeyModifiers kCtrl{.ctrl = true};
constexpr KeyModifiers kAlt{.alt = true};

// Each row gives the browser's key and code strings with the modifiers, and the whole list of
// events they must become. An empty list means the reader gets nothing, as for F13, a lone Shift
// or a dead key. The ƒ row shows why both strings are passed: ƒ is itself in code page 437, so
// going by the character would give a typed key, while going by KeyF gives Alt-F, extended 33.
TEST(BrowserKeys, EventsBecomeTheWindowsDosPairsAndTypedCharacters) {
  struct Case {
    const char* key;
    const char* code;
    KeyModifiers modifiers;
    std::vector<InputEvent> events;
  };
  const Case cases[] = {
      {"ArrowUp", "ArrowUp", kPlain, {InputEvent::Extended(72)}},
      {"PageDown", "PageDown", kCtrl, {InputEvent::Extended(118)}},
      {"Home", "Numpad7", kPlain, {InputEvent::Extended(71)}},
      {"F1", "F1", kPlain, {InputEvent::Extended(59)}},
      {"F1", "F1", kShift, {InputEvent::Extended(84)}},
      {"F12", "F12", kAlt, {InputEvent::Extended(140)}},
      {"F13", "F13", kPlain, {}},
      {"Enter", "NumpadEnter", kPlain, {InputEvent::Key(13)}},
      {"Escape", "Escape", kPlain, {InputEvent::Key(27)}},
      {"Backspace", "Backspace", kPlain, {InputEvent::Key(8)}},
      {"Tab", "Tab", kShift, {InputEvent::Extended(platform::keys::kShiftTabScan)}},
      // Typed characters come in the reader's layout; Alt and Ctrl go by the key's place, so a
      // layout whose Alt-F types another character still gives Alt-F.
      {"f", "KeyF", kPlain, {InputEvent::Key('f')}},
      {"F", "KeyF", kShift, {InputEvent::Key('F')}},
      {"é", "Digit2", kPlain, {InputEvent::Key(0x82)}},
      {"ƒ", "KeyF", kAlt, {InputEvent::Extended(33)}},
      {"p", "KeyP", kAlt, {InputEvent::Extended(25)}},
      {"d", "KeyD", kAlt, {InputEvent::Extended(32)}},
      {"1", "Digit1", kAlt, {InputEvent::Extended(120)}},
      {"c", "KeyC", kCtrl, {InputEvent::Key(3)}},
      {"€", "KeyE", kPlain, {}},  // no such character in code page 437
      {"Shift", "ShiftLeft", kShift, {}},
      {"Dead", "BracketLeft", kPlain, {}},
  };
  for (const Case& c : cases) {
    // Whole lists are compared, so an extra event fails as surely as a missing one.
    EXPECT_EQ(platform::web::BrowserKeyEvents(c.key, c.code, c.modifiers), c.events)
        << c.key << " " << c.code;
  }
}

// Gives the file's bytes, or "error N" with the DOS error number when the open fails, so one
// string comparison covers both outcomes.
std::string ReadAll(platform::web::MemoryDrive& drive, const std::string& path) {
  const auto file = drive.Open(path, platform::OpenMode::Read);
  if (!file.ok()) return "error " + std::to_string(file.error);
  std::string bytes(drive.Size(file.value).value, '\0');
  drive.Read(file.value, bytes.data(), bytes.size());
  drive.Close(file.value);
  return bytes;
}

// The assertion returns from this helper alone, so a failed create is reported but the calling
// test goes on. The close matters too: a file still open is not yet handed out as written.
void WriteFile(platform::web::MemoryDrive& drive, const std::string& path,
               const std::string& bytes) {
  const auto file = drive.Create(path);
  ASSERT_TRUE(file.ok()) << path;
  drive.Write(file.value, bytes.data(), bytes.size());
  drive.Close(file.value);
}

TEST(MemoryDrive, NamesAreOneRootDirectoryWithDosPathsAndErrors) {
  platform::web::MemoryDrive drive;
  drive.Put("GUIDE", "book bytes");
  EXPECT_EQ(ReadAll(drive, "C:\\guide"), "book bytes");
  EXPECT_EQ(ReadAll(drive, "\\GUIDE"), "book bytes");
  // Error 2 is DOS's file not found, for a name missing from the root. The next path goes through
  // a directory, which this drive cannot have, so it is error 3, path not found.
  EXPECT_EQ(ReadAll(drive, "notes.txt"), "error 2");
  EXPECT_EQ(ReadAll(drive, "C:\\BOOKS\\GUIDE"), "error 3");
  EXPECT_EQ(drive.Create("A:\\X").error, platform::dos::kInvalidDrive);
  EXPECT_EQ(drive.Create("a*b").error, platform::dos::kPathNotFound);
  EXPECT_EQ(drive.Create(std::string(256, 'n')).error, platform::dos::kPathNotFound);
  EXPECT_EQ(drive.ChangeDirectory("C:\\"), platform::dos::kOk);
  EXPECT_EQ(drive.ChangeDirectory("SUB"), platform::dos::kPathNotFound);
  EXPECT_EQ(drive.NamePart("C:\\long book name.exe"), "long book name");

  drive.SetAttributes("GUIDE", platform::attr::kReadOnly);
  EXPECT_EQ(drive.Open("GUIDE", platform::OpenMode::Write).error, platform::dos::kAccessDenied);
  EXPECT_EQ(drive.Erase("GUIDE"), platform::dos::kAccessDenied);
  // A hidden file is found only when the search's attributes admit it: with 0 it is missed, with
  // kAny it is found. The name comes back in its stored case, not in the case asked for.
  drive.SetAttributes("GUIDE", platform::attr::kHidden);
  EXPECT_FALSE(drive.FindFirst("GUIDE", 0).ok());
  EXPECT_EQ(drive.FindFirst("guide", platform::attr::kAny).value.name, "GUIDE");

  const auto file = drive.Open("GUIDE", platform::OpenMode::Read);
  char byte = 0;
  // The handle's own mode decides here: it was opened for reading, so a write through it is
  // refused.
  EXPECT_EQ(drive.Write(file.value, "x", 1).error, platform::dos::kAccessDenied);
  // Offsets count from 0, so 5 in "book bytes" is the b of "bytes". Offset 100 lies past the 10
  // bytes, where a read succeeds with a count of 0.
  drive.Seek(file.value, 5);
  EXPECT_EQ(drive.Read(file.value, &byte, 1).value, 1u);
  EXPECT_EQ(byte, 'b');
  drive.Seek(file.value, 100);
  EXPECT_EQ(drive.Read(file.value, &byte, 1).value, 0u);
  drive.Close(file.value);
  // A closed handle is dead, so closing it a second time is an error.
  EXPECT_EQ(drive.Close(file.value), platform::dos::kInvalidHandle);
}

TEST(MemoryDrive, HandsOnlyTheFilesWrittenAndKeptOnceEachUnderTheirLastName) {
  platform::web::MemoryDrive drive;
  // A file placed with Put does not count as written, so GUIDE is missing from the lists below.
  drive.Put("GUIDE", "book");
  // The file name probe of Print to Disk: made and taken away again.
  WriteFile(drive, "probe.txt", "");
  drive.Erase("probe.txt");
  // The places: written beside and renamed over.
  WriteFile(drive, "GUIDE.BM$", std::string(500, '\1'));
  // The list follows the rename, so the file appears once as GUIDE.BMK and never under its
  // temporary name.
  drive.Rename("GUIDE.BM$", "GUIDE.BMK");
  // A file still being written waits for its close.
  const auto open = drive.Create("chapter.txt");
  drive.Write(open.value, "line\r\n", 6);
  EXPECT_EQ(drive.TakeWrittenFiles(), std::vector<std::string>{"GUIDE.BMK"});
  // Taking the list empties it, so a second call with nothing closed in between gives nothing.
  EXPECT_EQ(drive.TakeWrittenFiles(), std::vector<std::string>{});
  drive.Close(open.value);
  EXPECT_EQ(drive.TakeWrittenFiles(), std::vector<std::string>{"chapter.txt"});
  EXPECT_EQ(*drive.Contents("CHAPTER.TXT"), "line\r\n");
  EXPECT_EQ(drive.Contents("probe.txt"), nullptr);
}

TEST(WebPrinter, AJobIsPrintedAsUtf8LinesWithoutItsFormFeed) {
  std::vector<std::string> printed;
  platform::web::WebPrinter printer([&](const std::string& text) { printed.push_back(text); });
  const std::string job = "caf\x82 \xC9\xCD\xBB\r\nsecond line\r\n\f\r\n";
  // The first 10 bytes are exactly the first line with its CR and LF, so the job arrives in two
  // pieces and nothing may print until it ends.
  printer.Write(job.data(), 10, {});
  printer.Write(job.data() + 10, job.size() - 10, {});
  EXPECT_TRUE(printed.empty());
  EXPECT_EQ(printer.EndJob({}), platform::dos::kOk);
  printer.Write("cancelled", 9, {});
  // Cancelling drops the text gathered so far, so the following job prints "next" alone.
  printer.CancelJob();
  printer.Write("next", 4, {});
  printer.EndJob({});
  // Each CR LF becomes one newline and the form feed vanishes, but the line end after it stays,
  // hence the empty line at the end.
  EXPECT_EQ(printed, (std::vector<std::string>{"café ╔═╗\nsecond line\n\n", "next"}));
  // In another code page its characters, as the screen shows them.
  printer.SetCodePage(*platform::FindCodePage(866));
  // Byte 0x8C is М in code page 866 but î in 437, while the three box bytes mean the same in both.
  const std::string russian = "\x8C\xA8\xE0 \xC9\xCD\xBB\r\n";
  printer.Write(russian.data(), russian.size(), {});
  printer.EndJob({});
  EXPECT_EQ(printed.back(), "Мир ╔═╗\n");
}

}  // namespace
