// The host's video adapter over a recording stand-in for the console's font calls: what it saves
// first, what it loads, and that the console's own font and map come back at every give-back.
#include "platform/terminal/host_video_adapter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/posix/signals.h"

namespace {

using platform::terminal::ConsoleFont;
using platform::terminal::ConsoleFontDevice;
using platform::terminal::HostVideoAdapter;
using platform::terminal::UnicodeMap;
using platform::terminal::UnicodePair;

// A console with an 8 x 14 font of 512 glyphs and a short map of its own.
ConsoleFont OwnFont() {
  // Each glyph takes a 32-byte slot whatever its height, so 512 glyphs need 512 * 32 = 16384 bytes
  // although the font is 14 lines high. The uniform 0x11 makes a fresh OwnFont() equal to an
  // untouched copy and different from the book's font.
  ConsoleFont font{8, 14, 512, std::vector<std::uint8_t>(512 * 32, 0x11)};
  return font;
}
// Glyph 300 needs a font of more than 256 glyphs, so this map belongs with the 512-glyph font
// above.
const UnicodeMap kOwnMap = {{0x41, 65}, {0x2500, 196}, {0x263A, 300}};

// The adapter owns its RecordingConsole, so what the tests look at lives out here. Declare it
// before the adapter: the device keeps a reference, and some tests read the state after the
// adapter is destroyed.
struct ConsoleState {
  bool accepts = true;  // false: a terminal emulator, every call refused
  // Refuses maps other than kOwnMap, so putting the console's own map back still succeeds.
  bool refuseMapSet = false;
  ConsoleFont font = OwnFont();
  UnicodeMap map = kOwnMap;
  std::vector<std::string> calls;
  bool crashRestoreArmed = false;
};

// Logs a get or set before deciding whether to accept it, so refused attempts show up in the call
// lists too. A refused set leaves the stored font or map as it was.
class RecordingConsole final : public ConsoleFontDevice {
 public:
  explicit RecordingConsole(ConsoleState& state) : s_(state) {}
  bool GetFont(ConsoleFont& font) override {
    s_.calls.push_back("get font");
    if (!s_.accepts) return false;
    font = s_.font;
    return true;
  }
  bool SetFont(const ConsoleFont& font) override {
    // The label comes from comparing contents, which is how the call lists tell a give-back from a
    // load.
    s_.calls.push_back(font == OwnFont() ? "set own font" : "set user font");
    if (!s_.accepts) return false;
    s_.font = font;
    return true;
  }
  bool GetUnicodeMap(UnicodeMap& map) override {
    s_.calls.push_back("get map");
    if (!s_.accepts) return false;
    map = s_.map;
    return true;
  }
  bool SetUnicodeMap(const UnicodeMap& map) override {
    s_.calls.push_back(map == kOwnMap ? "set own map" : "set user map");
    if (!s_.accepts || (s_.refuseMapSet && map != kOwnMap)) return false;
    s_.map = map;
    return true;
  }
  // What is armed must be the saved console font and map, not the book's. This sets a flag and
  // logs nothing, so the call lists hold gets and sets alone.
  void ArmCrashRestore(const ConsoleFont& font, const UnicodeMap& map) override {
    EXPECT_EQ(font, OwnFont());
    EXPECT_EQ(map, kOwnMap);
    s_.crashRestoreArmed = true;
  }
  void DisarmCrashRestore() override { s_.crashRestoreArmed = false; }

 private:
  ConsoleState& s_;
};

// 256 glyphs of 16 bytes, each byte holding its glyph's number: bytes 3216 to 3231 are 0xC9, since
// 3216 / 16 = 201. A glyph copied to the wrong slot therefore shows.
std::vector<std::byte> BookFont() {
  std::vector<std::byte> font(4096);
  for (std::size_t i = 0; i < font.size(); ++i) font[i] = static_cast<std::byte>(i / 16);
  return font;
}

using Calls = std::vector<std::string>;

TEST(HostVideoAdapter, ATerminalEmulatorIsAnAdapterWithoutEga) {
  ConsoleState console;
  console.accepts = false;
  HostVideoAdapter adapter(std::make_unique<RecordingConsole>(console));
  EXPECT_EQ(adapter.GetEgaInformation().memoryCode, 0x10);
  EXPECT_EQ(adapter.EnableRefresh(), 0);
  const std::vector<std::byte> font = BookFont();
  adapter.LoadUserFont(font.data(), 16, 256, 0, 0);
  adapter.GivenBack();
  adapter.TakenOver();
  // The refused first read settles it: the map is not asked for, and loading, giving back and
  // taking over make no further calls.
  EXPECT_EQ(console.calls, (Calls{"get font"}));
}

TEST(HostVideoAdapter, ABookWithoutAFontOnlyReadsTheConsolesFont) {
  ConsoleState console;
  {
    HostVideoAdapter adapter(std::make_unique<RecordingConsole>(console));
    adapter.GivenBack();
    adapter.TakenOver();
    adapter.GivenBack();
  }
  // Read after the inner scope, so the destructor is covered as well: with no font loaded, nothing
  // is set.
  EXPECT_EQ(console.calls, (Calls{"get font", "get map"}));
}

TEST(HostVideoAdapter, SavesFirstLoadsTheBookFontAndGivesTheConsoleBackEveryTime) {
  ConsoleState console;
  {
    HostVideoAdapter adapter(std::make_unique<RecordingConsole>(console));
    EXPECT_EQ(console.calls, (Calls{"get font", "get map"}));
    const platform::EgaInformation ega = adapter.GetEgaInformation();
    EXPECT_LE(ega.monochrome, 1);
    EXPECT_LE(ega.memoryCode, 3);
    EXPECT_EQ(adapter.EnableRefresh(), 0x12);
    EXPECT_EQ(adapter.CharacterHeight(), 16);
    // Within the three calls above the console's own font is written back to it once, and its map
    // is left alone.
    EXPECT_EQ(console.calls, (Calls{"get font", "get map", "set own font"}));
    console.calls.clear();

    const std::vector<std::byte> font = BookFont();
    adapter.LoadUserFont(font.data(), 16, 256, 0, 0);
    EXPECT_EQ(console.calls, (Calls{"set user font", "set user map"}));
    EXPECT_TRUE(console.crashRestoreArmed);
    // 256 glyphs of 8 x 16, each in its 32-line slot; character c shows glyph c.
    EXPECT_EQ(console.font.width, 8u);
    EXPECT_EQ(console.font.height, 16u);
    EXPECT_EQ(console.font.charcount, 256u);
    ASSERT_EQ(console.font.data.size(), 256u * 32);
    // Glyph 201 starts at byte 6432. Byte 6447 is its 16th and last line; byte 6448 begins the
    // unused half of the slot, which must be zero.
    EXPECT_EQ(console.font.data[0xC9 * 32 + 15], 0xC9);
    EXPECT_EQ(console.font.data[0xC9 * 32 + 16], 0);
    // One pair fewer than there are glyphs. The loop checks pairs by their own glyph number, so
    // their order in the map is free.
    ASSERT_EQ(console.map.size(), 255u);
    for (const UnicodePair& pair : console.map) {
      EXPECT_EQ(pair.unicode, platform::Cp437ToUnicode(static_cast<std::uint8_t>(pair.glyph)));
    }

    // A command run: the child sees the console's own font; the reader gets the book's back.
    console.calls.clear();
    adapter.GivenBack();
    EXPECT_EQ(console.calls, (Calls{"set own font", "set own map"}));
    // With its own font back, the console has nothing left for a crash to restore.
    EXPECT_FALSE(console.crashRestoreArmed);
    console.calls.clear();
    adapter.TakenOver();
    EXPECT_EQ(console.calls, (Calls{"set user font", "set user map"}));

    // The end: given back for good.
    console.calls.clear();
    adapter.GivenBack();
  }
  // Exactly one give-back: the destructor, run at the end of the scope, must not repeat what
  // GivenBack did.
  EXPECT_EQ(console.calls, (Calls{"set own font", "set own map"}));
  EXPECT_EQ(console.font, OwnFont());
  EXPECT_EQ(console.map, kOwnMap);
}

TEST(HostVideoAdapter, AFontLoadedWhileTheTerminalIsAwayShowsWhenItIsBack) {
  ConsoleState console;
  HostVideoAdapter adapter(std::make_unique<RecordingConsole>(console));
  EXPECT_EQ(adapter.EnableRefresh(), 0x12);
  adapter.GivenBack();
  console.calls.clear();
  const std::vector<std::byte> font = BookFont();
  adapter.LoadUserFont(font.data(), 16, 256, 0, 0);
  // A load while the terminal is away must not touch the console; the adapter keeps the font and
  // sends it at TakenOver.
  EXPECT_TRUE(console.calls.empty());
  adapter.TakenOver();
  EXPECT_EQ(console.calls, (Calls{"set user font", "set user map"}));
}

TEST(HostVideoAdapter, AMapTheConsoleRefusesLeavesItsOwnFontAndMap) {
  ConsoleState console;
  console.refuseMapSet = true;
  {
    HostVideoAdapter adapter(std::make_unique<RecordingConsole>(console));
    EXPECT_EQ(adapter.EnableRefresh(), 0x12);
    console.calls.clear();
    const std::vector<std::byte> font = BookFont();
    adapter.LoadUserFont(font.data(), 16, 256, 0, 0);
    // The font is accepted before the map is refused, so the book's font is already showing and
    // must be undone, not just the map.
    EXPECT_EQ(console.calls,
              (Calls{"set user font", "set user map", "set own font", "set own map"}));
    EXPECT_FALSE(console.crashRestoreArmed);
    // Cleared so that the check after the scope sees the destructor's calls alone.
    console.calls.clear();
  }
  EXPECT_TRUE(console.calls.empty());  // nothing left to put back
  EXPECT_EQ(console.font, OwnFont());
}

// The console font's crash restore rides on the terminal guard's emergency give-back.
TEST(HostVideoAdapterDeathTest, ACrashRunsTheEmergencyHookFirst) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The handlers and the hook are installed inside the death statement, so they exist in the dying
  // child process and not in the test runner. The text is matched against the child's stderr.
  EXPECT_DEATH(
      {
        platform::posix::InstallSignalHandlers();
        platform::posix::SetEmergencyHook(+[] { std::fputs("console font put back\n", stderr); });
        std::abort();
      },
      "console font put back");
}

}  // namespace
