// The window's pixels read back from SDL's offscreen driver: each cell is the font's bits in
// the cell's two colours, the ninth column joins only the line-drawing characters, the 16
// colours are the standard ones, the cursor shows where it is shown, a loaded font replaces the
// built-in one, and a resized window keeps its picture 4:3 between black borders.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/builtin_font.h"
#include "window_test_support.h"

namespace {

using platform::window::Image;
using platform::window::WindowConsole;
using window_test::OpenWindowMachine;
using window_test::ShownFrame;
using window_test::WindowOf;

// The standard text-mode colours, written out here rather than taken from the console.
constexpr std::array<std::uint32_t, 16> kStandard = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Every pixel of the cell, checked against the glyph's bits: on pixels in the foreground, off
// pixels in the background, the ninth column (when there is one) as `ninth_repeats` says.
void ExpectCell(const Image& frame, const platform::FontPatterns& font, int column, int row,
                std::uint8_t character, std::uint8_t attribute, int cell_width,
                bool ninth_repeats) {
  const std::uint32_t fg = kStandard[attribute & 15];
  const std::uint32_t bg = kStandard[attribute >> 4];
  for (int line = 0; line < 16; ++line) {
    const std::uint8_t bits = font[character * 16 + line];
    for (int x = 0; x < cell_width; ++x) {
      const bool on = x < 8 ? (bits >> (7 - x) & 1) != 0 : ninth_repeats && (bits & 1) != 0;
      ASSERT_EQ(frame.At((column - 1) * cell_width + x, (row - 1) * 16 + line), on ? fg : bg)
          << "character " << int{character} << ", cell width " << cell_width << ", line " << line
          << ", pixel " << x;
    }
  }
}

TEST(WindowScreen, CellsShowTheFontBitsInTheirColoursAndTheNinthColumnJoinsOnlyLines) {
  struct Case {
    std::uint8_t character;
    bool ninth_repeats;  // in a nine-pixel cell
  };
  // 178 (dark shade) and 224 (alpha) have bits in their eighth column and must not repeat them;
  // 192-223 must, or the lines of a box would have gaps.
  const std::vector<Case> cases = {{'A', false}, {179, false}, {178, false}, {191, false},
                                   {192, true},  {196, true},  {205, true},  {219, true},
                                   {223, true},  {224, false}, {1, false},   {16, false}};
  for (const int cell_width : {9, 8}) {
    platform::window::WindowOptions options;
    options.cell_width = cell_width;
    auto machine = OpenWindowMachine(options);
    WindowConsole& console = WindowOf(*machine);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      platform::Cell& cell = console.Text().At(static_cast<int>(3 + 2 * i), 4);
      cell.character = cases[i].character;
      cell.attribute = static_cast<std::uint8_t>(0x1E + i % 2 * 0x20);  // yellow on blue / green
    }
    const Image frame = ShownFrame(console, cell_width);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      ExpectCell(frame, console.font(), static_cast<int>(3 + 2 * i), 4, cases[i].character,
                 console.Text().At(static_cast<int>(3 + 2 * i), 4).attribute, cell_width,
                 cell_width == 9 && cases[i].ninth_repeats);
    }
  }
}

TEST(WindowScreen, TheBuiltInFontHasEveryGlyphWithTheLinesReachingTheEdges) {
  const platform::FontPatterns& font = platform::window::BuiltInFont();
  for (int c = 0; c < 256; ++c) {
    int bits = 0;
    for (int line = 0; line < 16; ++line) bits |= font[c * 16 + line];
    EXPECT_EQ(bits != 0, c != 0 && c != 32 && c != 255) << "character " << c;
  }
  // The horizontal lines reach the eighth column (which the ninth repeats) and the full block
  // fills every line.
  for (const int c : {196, 205, 218, 219}) {
    int last_column = 0;
    for (int line = 0; line < 16; ++line) last_column |= font[c * 16 + line] & 1;
    EXPECT_EQ(last_column, 1) << "character " << c;
  }
  for (int line = 0; line < 16; ++line) EXPECT_EQ(font[219 * 16 + line], 0xFF);
}

TEST(WindowScreen, TheSixteenColoursAreTheStandardOnes) {
  auto machine = OpenWindowMachine();
  WindowConsole& console = WindowOf(*machine);
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      platform::Cell& block = console.Text().At(1 + 2 * fg, 1 + bg);
      block = {219, static_cast<std::uint8_t>(fg + 16 * bg)};
      console.Text().At(2 + 2 * fg, 1 + bg) = {' ', static_cast<std::uint8_t>(fg + 16 * bg)};
    }
  }
  const Image frame = ShownFrame(console);
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      EXPECT_EQ(frame.At(2 * fg * 9 + 4, bg * 16 + 8), kStandard[fg]) << fg << " on " << bg;
      EXPECT_EQ(frame.At((2 * fg + 1) * 9 + 4, bg * 16 + 8), kStandard[bg]) << fg << " on " << bg;
    }
  }
}

TEST(WindowScreen, TheCursorCoversItsScanLinesOnlyWhileShown) {
  auto machine = OpenWindowMachine();
  WindowConsole& console = WindowOf(*machine);
  console.Text().At(10, 5).attribute = 0x1F;
  platform::CursorState& cursor = console.Text().cursor;
  cursor = {10, 5, true, 6, 7};  // the colour adapter's underline
  Image frame = ShownFrame(console);
  const int x = 9 * 9 + 3;
  const int top = 4 * 16;
  for (int line = 0; line < 16; ++line) {
    EXPECT_EQ(frame.At(x, top + line), line == 13 || line == 14 ? kStandard[15] : kStandard[1])
        << "line " << line;
  }
  cursor.visible = false;
  frame = ShownFrame(console);
  for (int line = 0; line < 16; ++line) EXPECT_EQ(frame.At(x, top + line), kStandard[1]);
}

TEST(WindowScreen, TheAdapterAnswersAsAVgaAndItsUserFontIsDrawnUntilTheStartModeReturns) {
  auto machine = OpenWindowMachine();
  WindowConsole& console = WindowOf(*machine);
  platform::VideoAdapter& video = machine->video();
  const platform::EgaInformation ega = video.GetEgaInformation();
  EXPECT_EQ(ega.monochrome, 0);
  EXPECT_LE(ega.memoryCode, 3);
  EXPECT_EQ(video.EnableRefresh(), 0x12);
  EXPECT_EQ(video.CharacterHeight(), 16);

  console.Text().At(1, 1) = {'A', 0x07};
  console.Text().At(2, 1) = {'B', 0x07};
  std::array<std::byte, 2 * 16> book_font{};
  for (int line = 0; line < 32; ++line) {
    book_font[line] = std::byte{static_cast<std::uint8_t>(line % 2 == 0 ? 0xAA : 0x55)};
  }
  video.LoadUserFont(book_font.data(), 16, 1, 'A', 0);
  std::array<std::byte, 16> other_block{};
  other_block.fill(std::byte{0xFF});
  video.LoadUserFont(other_block.data(), 16, 1, 'B', 1);  // not the block the screen shows

  platform::FontPatterns expected = platform::window::BuiltInFont();
  for (int line = 0; line < 16; ++line) expected['A' * 16 + line] = line % 2 == 0 ? 0xAA : 0x55;
  Image frame = ShownFrame(console);
  ExpectCell(frame, expected, 1, 1, 'A', 0x07, 9, false);
  ExpectCell(frame, expected, 2, 1, 'B', 0x07, 9, false);

  console.RestoreStartMode();
  frame = ShownFrame(console);
  ExpectCell(frame, platform::window::BuiltInFont(), 1, 1, 'A', 0x07, 9, false);
}

TEST(WindowScreen, AResizedWindowKeepsThePictureFourToThreeBetweenBlackBorders) {
  auto machine = OpenWindowMachine();
  WindowConsole& console = WindowOf(*machine);
  for (int row = 1; row <= platform::kRows; ++row) {
    for (int column = 1; column <= platform::kColumns; ++column) {
      console.Text().At(column, row) = {' ', 0x10};
    }
  }
  SDL_SetWindowSize(console.window(), 1200, 600);
  console.InputWaiting();  // takes the size change
  const Image wide = console.WindowImage();
  ASSERT_EQ(wide.width, 1200);
  ASSERT_EQ(wide.height, 600);
  // The picture is 800 x 600 in the middle.
  for (const auto& [x, y, colour] : std::vector<std::array<std::uint32_t, 3>>{
           {0, 300, 0}, {199, 0, 0}, {200, 0, 0x0000AA}, {999, 599, 0x0000AA}, {1000, 300, 0}}) {
    EXPECT_EQ(wide.At(static_cast<int>(x), static_cast<int>(y)), colour) << x << ", " << y;
  }
  SDL_SetWindowSize(console.window(), 800, 900);
  console.InputWaiting();
  const Image tall = console.WindowImage();
  ASSERT_EQ(tall.height, 900);
  EXPECT_EQ(tall.At(400, 149), 0u);
  EXPECT_EQ(tall.At(400, 150), 0x0000AAu);
  EXPECT_EQ(tall.At(400, 749), 0x0000AAu);
  EXPECT_EQ(tall.At(400, 750), 0u);
}

}  // namespace
