// Loading the book's screen font on the sim machine: which adapters get it, where it is read
// from, the character height it is loaded with, and its buffer.
#include "book/screen_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "app/run_book.h"
#include "app/run_program.h"
#include "book/open_book.h"
#include "maker/dictionary_source.h"
#include "support/book_fixture.h"
#include "support/forwarding_console.h"
#include "support/sim_session.h"

namespace {

using platform::sim::AdapterKind;
using sim_test::kGuidePath;

// A font whose every byte tells where it came from, so a read from the wrong place shows.
std::vector<std::uint8_t> NumberedFont() {
  std::vector<std::uint8_t> font(book::kFontBytes);
  for (std::size_t i = 0; i < font.size(); ++i)
    font[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return font;
}

std::vector<std::uint8_t> BookWithFont() {
  maker::BookSource source = sim_test::NumberedBook(2);
  source.font = NumberedFont();
  return sim_test::BuildTestBook(source);
}

struct Loaded {
  bool fontLoaded = false;
  std::size_t heapTaken = 0;  // heap bytes LoadScreenFont kept
};

// Opens the book and runs LoadScreenFont with the adapter as the machine has it set.
Loaded LoadOn(sim_test::SimSession& session, const std::vector<std::uint8_t>& file) {
  session.machine.AddFile(kGuidePath, file);
  Loaded loaded;
  session.RunBody({kGuidePath}, [&](app::Program& program) {
    book::OpenBook(program.session, program.book, program.BookPath());
    const std::size_t free_before = program.run_time.heap().TotalFree();
    book::LoadScreenFont(program.session, program.book);
    loaded.fontLoaded = program.book.fontLoaded;
    loaded.heapTaken = free_before - program.run_time.heap().TotalFree();
    book::ReleaseScreenFont(program.session, program.book);
    EXPECT_EQ(program.run_time.heap().TotalFree(), free_before);
  });
  return loaded;
}

TEST(ScreenFont, OnlyAVgaGetsTheFont) {
  for (const AdapterKind kind :
       {AdapterKind::None, AdapterKind::MonochromeEga, AdapterKind::ColourEga}) {
    sim_test::SimSession session;
    session.machine.simVideo().SetKind(kind);
    session.machine.AddFile(kGuidePath, BookWithFont());
    bool font_loaded = true;
    std::size_t free_before = 0;
    std::size_t free_after = 0;
    session.RunBody({kGuidePath}, [&](app::Program& program) {
      book::OpenBook(program.session, program.book, program.BookPath());
      // Any use of the book file from here on would end the program.
      session.machine.FailNext(platform::sim::FileOp::Seek, platform::dos::kDriveNotReady);
      session.machine.FailNext(platform::sim::FileOp::Read, platform::dos::kDriveNotReady);
      free_before = program.run_time.heap().TotalFree();
      program.book.fontLoaded = true;  // LoadScreenFont starts by clearing it
      book::LoadScreenFont(program.session, program.book);
      font_loaded = program.book.fontLoaded;
      free_after = program.run_time.heap().TotalFree();
      EXPECT_EQ(program.book.fontBuffer, nullptr);
    });
    const int k = static_cast<int>(kind);
    EXPECT_EQ(session.exitCode, 0) << k << session.exhaustedReason;
    EXPECT_FALSE(font_loaded) << k;
    EXPECT_EQ(free_after, free_before) << k;
    EXPECT_TRUE(session.machine.simVideo().FontLoads().empty()) << k;
  }
}

// The font is read from fontOffset and loaded with the height the adapter gives at that moment;
// a height the 16-line patterns cannot fill without reading past the buffer loads nothing.
TEST(ScreenFont, AVgaLoadsTheBookFontWithTheHeightInForce) {
  const std::vector<std::uint8_t> font = NumberedFont();
  for (const std::uint16_t height : {16, 14, 8, 32}) {
    sim_test::SimSession session;
    session.machine.simVideo().SetCharacterHeight(height);
    const Loaded loaded = LoadOn(session, BookWithFont());
    ASSERT_EQ(session.exitCode, 0) << height << session.exhaustedReason;
    EXPECT_TRUE(loaded.fontLoaded) << height;
    EXPECT_EQ(loaded.heapTaken, book::kFontBytes) << height;
    const auto& video = session.machine.simVideo();
    EXPECT_EQ(video.heightQueries(), 1) << height;
    if (height > 16) {
      EXPECT_TRUE(video.FontLoads().empty()) << height;
      continue;
    }
    ASSERT_EQ(video.FontLoads().size(), 1u) << height;
    const platform::sim::FontLoad& load = video.FontLoads().front();
    EXPECT_EQ(load.bytesPerCharacter, height);
    EXPECT_EQ(load.count, 256);
    EXPECT_EQ(load.first, 0);
    EXPECT_EQ(load.block, 0);
    EXPECT_EQ(load.patterns, std::vector<std::uint8_t>(font.begin(), font.begin() + 256 * height));
  }
}

TEST(ScreenFont, ApplyingAgainAsksTheHeightAgain) {
  sim_test::SimSession session;
  session.machine.AddFile(kGuidePath, BookWithFont());
  session.RunBody({kGuidePath}, [&](app::Program& program) {
    book::OpenBook(program.session, program.book, program.BookPath());
    book::LoadScreenFont(program.session, program.book);
    session.machine.simVideo().ResetVideoMode();
    session.machine.simVideo().SetCharacterHeight(14);
    book::ApplyScreenFont(program.session, program.book);
    EXPECT_TRUE(session.machine.simVideo().FontInForce().has_value());
    book::ReleaseScreenFont(program.session, program.book);
  });
  const auto& loads = session.machine.simVideo().FontLoads();
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].bytesPerCharacter, 16);
  EXPECT_EQ(loads[1].bytesPerCharacter, 14);
}

TEST(ScreenFont, AFontBlockCutShortIsARunTimeError) {
  std::vector<std::uint8_t> file = BookWithFont();
  // fontOffset (lead-in bytes 5 to 8) moved to 100 bytes before the end of the file.
  const std::uint32_t near_end = static_cast<std::uint32_t>(file.size() - 100);
  for (int i = 0; i < 4; ++i) {
    file[sim_test::kDataStart + 5 + i] = static_cast<std::uint8_t>(near_end >> (8 * i));
  }
  sim_test::Reseal(file);
  sim_test::SimSession session;
  LoadOn(session, file);
  // The error report's message waits for a key the script does not give.
  EXPECT_EQ(session.exitCode, std::nullopt);
  EXPECT_NE(sim_test::FindRow(session.machine, "Disk read error"), 0) << session.machine.Dump();
  EXPECT_TRUE(session.machine.simVideo().FontLoads().empty());
}

// --- The font through a whole run -----------------------------------------------------------

// Notes at every wait for input whether the book's font was in force on the adapter.
class FontWatchingMachine : public platform::sim::SimMachine {
 public:
  platform::Console& console() override { return watcher_; }
  const std::vector<bool>& fontAtWaits() const { return watcher_.fontAtWaits; }

 private:
  class Watcher : public sim_test::ForwardingConsole {
   public:
    explicit Watcher(platform::sim::SimMachine& sim)
        : ForwardingConsole(sim.simConsole()), sim_(sim) {}
    std::vector<bool> fontAtWaits;
    std::optional<platform::InputEvent> ReadInput(int timeout_ms) override {
      fontAtWaits.push_back(sim_.simVideo().FontInForce().has_value());
      return ForwardingConsole::ReadInput(timeout_ms);
    }

   private:
    platform::sim::SimMachine& sim_;
  };
  Watcher watcher_{*this};
};

constexpr char kInterpreter[] = "C:\\COMMAND.COM";

// Chapter 1 has two hyperwords, Pear's definition is a command line, chapter 2 is a command.
maker::BookSource HypertextBook(bool with_font) {
  maker::BookSource source = sim_test::NumberedBook(2);
  source.chapters[0].lines = {"see |Apple| now", "and |Pear| too"};
  source.chapters[1].lines = {"# PROG.EXE"};
  source.dictionary =
      maker::CompileDictionary("@ Apple\nA round fruit.\n@ Pear\n #PEAR.EXE\n", "dictionary.txt");
  if (with_font) source.font = NumberedFont();
  return source;
}

// Chapter 1, a look-up that shows Apple and runs Pear's command, then the command chapter.
void ReadEverything(platform::sim::SimMachine& machine) {
  namespace k = screen::key;
  machine.PushKey(13);  // chapter 1
  machine.PushKey('H');
  machine.PushKey(13);  // Apple's definition
  machine.PushKey(' ');
  machine.PushExtended(k::kDown - 128);
  machine.PushKey(13);  // Pear's command
  machine.PushKey(27);  // the list
  machine.PushKey(27);  // the chapter
  machine.PushExtended(k::kDown - 128);
  machine.PushKey(13);  // the command chapter
  machine.PushKey(27);  // the menu
}

TEST(ScreenFont, TheBookFontIsInForceWheneverTheReaderWaitsAndGoneAfterTheEnd) {
  for (const bool with_font : {true, false}) {
    FontWatchingMachine machine;
    machine.AddFile(kGuidePath, sim_test::BuildTestBook(HypertextBook(with_font)));
    // Every command's program sets the video mode again, and with it the built-in font.
    machine.SetEnv("COMSPEC", kInterpreter);
    machine.simProcess().AddProgram(kInterpreter, machine.ChildResettingVideoMode());
    ReadEverything(machine);
    std::size_t free_before = 0;
    std::size_t free_after = 0;
    bool font_loaded = false;
    const int exit_code = app::RunProgram(machine, {kGuidePath}, [&](app::Program& program) {
      free_before = program.run_time.heap().TotalFree();
      app::RunBook(program);
      free_after = program.run_time.heap().TotalFree();
      font_loaded = program.book.fontLoaded;
    });
    ASSERT_EQ(exit_code, 0) << with_font;
    EXPECT_TRUE(machine.simConsole().ScriptEmpty()) << with_font << machine.Dump();
    EXPECT_EQ(free_after, free_before) << with_font;  // the font buffer was given back
    EXPECT_EQ(font_loaded, with_font);
    ASSERT_FALSE(machine.fontAtWaits().empty());
    for (std::size_t i = 0; i < machine.fontAtWaits().size(); ++i) {
      EXPECT_EQ(machine.fontAtWaits()[i], with_font) << with_font << ", wait " << i;
    }
    EXPECT_FALSE(machine.simVideo().FontInForce().has_value()) << with_font;
    EXPECT_EQ(machine.simProcess().calls().size(), 2u) << with_font << ": both children ran";
    // Loaded at start, again after each definition and after the command chapter; a book
    // without a font (fontOffset 0) loads nothing.
    EXPECT_EQ(machine.simVideo().FontLoads().size(), with_font ? 4u : 0u);
  }
}

}  // namespace
