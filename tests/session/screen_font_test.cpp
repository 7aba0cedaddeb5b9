// Loading the book's screen font on the sim machine: which adapters get it, where it is read
// from, the character height it is loaded with, and its buffer.
#include "book/screen_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "book/open_book.h"
#include "support/book_fixture.h"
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

}  // namespace
