// The screen in a real terminal of another size or without colours: centred in a larger
// terminal (the margin in the terminal's own colours, the mouse through the same offset, centred
// anew on a resize), and NO_COLOR sending no colour at all while every part of the page stays
// apart from the text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "maker/book_source.h"
#include "terminal/pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using terminal_test::PtyOptions;
using terminal_test::PtyTerminal;

// A one-chapter book (it opens on its page) of 100 lines: emphasis and a hyperword on line 1.
class ScreenLook : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("screen-look-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    maker::BookSource book;
    std::vector<std::string> lines{"Text `shown` and |Apple|."};
    for (int i = 2; i <= 100; ++i) lines.push_back("Line " + std::to_string(i));
    book.AddChapter("Only", lines).bookmarkEnabled = false;
    const auto bytes = maker::BuildBook(book, maker::MinimalDosStub());
    std::ofstream(dir_ / "book.exe", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  void TearDown() override { fs::remove_all(dir_); }

  PtyOptions Options(int columns, int rows,
                     std::vector<std::pair<std::string, std::string>> environment = {}) const {
    PtyOptions options;
    options.working_directory = dir_.string();
    options.columns = columns;
    options.rows = rows;
    options.environment = std::move(environment);
    return options;
  }
  std::string Book() const { return (dir_ / "book.exe").string(); }

  fs::path dir_;
};

// What is wrong with the page as shown from (column_offset + 1, row_offset + 1), and with the
// margin around it ("" when nothing is): blank cells in the terminal's default colours.
std::string CentringProblems(const PtyTerminal& term, int columns, int rows, int column_offset,
                             int row_offset) {
  std::string problems;
  if (term.RowText(row_offset + 1).substr(column_offset, 12) != "Text shown a")
    problems += "the first line is not where it belongs; ";
  if (term.RowText(row_offset + 25).find(" Top= 1/100") != static_cast<std::size_t>(column_offset))
    problems += "the status line is not where it belongs; ";
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const bool inside = column > column_offset && column <= column_offset + 80 &&
                          row > row_offset && row <= row_offset + 25;
      if (inside) continue;
      const char32_t glyph = term.Glyph(column, row);
      if ((glyph != 0 && glyph != U' ') || term.Background(column, row) != -1) {
        return problems + "margin cell (" + std::to_string(column) + "," + std::to_string(row) +
               ") is not blank in the default colours: " + std::to_string(glyph) + " on " +
               std::to_string(term.Background(column, row));
      }
    }
  }
  return problems;
}

TEST_F(ScreenLook, ALargerTerminalShowsTheScreenCentredAndCentresItAgainOnAResize) {
  PtyTerminal term(EBOOK_BINARY, {Book()}, Options(100, 31));
  ASSERT_TRUE(term.WaitForText("1/100")) << term.Dump();
  EXPECT_EQ(CentringProblems(term, 100, 31, 10, 3), "") << term.Dump();
  EXPECT_EQ(term.Background(11, 4), 1) << "the page keeps its own colours";

  term.Resize(121, 40);
  term.Settle(300);
  EXPECT_EQ(CentringProblems(term, 121, 40, 20, 7), "") << term.Dump();

  // A drag from inside the screen to below it moves the pointer down by the screen's rows: the
  // page scrolls a line, as a drag inside an 80 x 25 terminal would.
  term.Send("\x1b[<0;60;29M\x1b[<32;60;36M\x1b[<0;60;36m");
  EXPECT_TRUE(term.WaitForText("2/100", 32)) << term.Dump();
  term.Send("q");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.RestoreProblems(), "");
}

// The SGR parameters of the output that set a colour (30-49 and 90-107, 38 and 48 included).
std::vector<int> ColourParameters(const std::string& output) {
  std::vector<int> found;
  for (std::size_t at = output.find("\x1b["); at != std::string::npos;
       at = output.find("\x1b[", at + 2)) {
    std::size_t end = at + 2;
    while (end < output.size() &&
           (std::isdigit(static_cast<unsigned char>(output[end])) != 0 || output[end] == ';')) {
      ++end;
    }
    if (end >= output.size() || output[end] != 'm') continue;
    std::string parameters = output.substr(at + 2, end - at - 2);
    std::size_t start = 0;
    while (start <= parameters.size()) {
      const std::size_t semicolon = std::min(parameters.find(';', start), parameters.size());
      const std::string number = parameters.substr(start, semicolon - start);
      const int value = number.empty() ? 0 : std::stoi(number);
      if ((value >= 30 && value <= 49) || (value >= 90 && value <= 107)) found.push_back(value);
      start = semicolon + 1;
    }
  }
  return found;
}

TEST_F(ScreenLook, NoColorSendsNoColourAndKeepsEveryPartOfThePageApart) {
  PtyTerminal term(EBOOK_BINARY, {Book()}, Options(80, 25, {{"NO_COLOR", "1"}}));
  ASSERT_TRUE(term.WaitForText("1/100", 25)) << term.Dump();
  EXPECT_EQ(ColourParameters(term.Output()), std::vector<int>{});
  // Text, emphasis, the hyperword and the status line: four looks.
  const std::string text = term.Look(1, 1), emphasis = term.Look(6, 1),
                    hyperword = term.Look(17, 1), status = term.Look(2, 25);
  EXPECT_NE(emphasis, text);
  EXPECT_NE(hyperword, text);
  EXPECT_NE(status, text);
  EXPECT_NE(hyperword, emphasis);
  term.Send("q");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();

  // Set but empty, NO_COLOR asks for nothing.
  PtyTerminal coloured(EBOOK_BINARY, {Book()}, Options(80, 25, {{"NO_COLOR", ""}}));
  ASSERT_TRUE(coloured.WaitForText("1/100", 25)) << coloured.Dump();
  EXPECT_NE(ColourParameters(coloured.Output()), std::vector<int>{});
  EXPECT_EQ(coloured.Background(1, 1), 1);
}

}  // namespace
