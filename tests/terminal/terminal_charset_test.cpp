// The guide in terminals that take no UTF-8 (LANG=C, LC_ALL=C over a UTF-8 LANG, a Latin-1
// locale; an xterm and a VT100): no byte from 0x80 to 0x9F reaches them (on such a terminal those
// are controls: ╝ in UTF-8 ends in OSC, Ü in ST), the boxes are drawn from the terminal's own
// line-drawing set, and accented, Greek and other letters stand in as ASCII a reader can read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "terminal/pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using terminal_test::PtyOptions;
using terminal_test::PtyTerminal;

class TerminalCharset : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() /
           ("terminal-charset-" + std::to_string(testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string build = std::string("'") + MKBOOK_BINARY + "' build '" + SAMPLES_DIR +
                              "/guide' -o '" + Guide() + "' --viewer '" + EBOOK_BINARY +
                              "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  static std::string Guide() { return (dir_ / "guide").string(); }

  static inline fs::path dir_;
};

// The first byte from 0x80 to 0x9F in the output, as "0x9d at 1234"; "" when there is none.
std::string C1Byte(const std::string& output) {
  for (std::size_t i = 0; i < output.size(); ++i) {
    const auto byte = static_cast<unsigned char>(output[i]);
    if (byte >= 0x80 && byte <= 0x9f) return std::to_string(byte) + " at " + std::to_string(i);
  }
  return "";
}

struct Surroundings {
  const char* name;
  std::vector<std::pair<std::string, std::string>> environment;
  const char* line_drawing_on;  // the terminal's smacs
};

TEST_F(TerminalCharset, EightBitTerminalsGetNoC1ByteAndDrawBoxesFromTheirLineDrawingSet) {
  const Surroundings cases[] = {
      {"LANG=C on an xterm", {{"LANG", "C"}}, "\x1b(0"},
      {"LC_ALL=C over a UTF-8 LANG on a VT100",
       {{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}, {"TERM", "vt100"}},
       "\x0e"},
      {"a Latin-1 locale", {{"LANG", "de_DE.ISO-8859-1"}}, "\x1b(0"},
  };
  int round = 0;
  for (const Surroundings& surroundings : cases) {
    SCOPED_TRACE(surroundings.name);
    PtyOptions options;
    // Its own directory, where its places are kept: each opens the chapter afresh.
    options.working_directory = (dir_ / std::to_string(++round)).string();
    fs::create_directories(options.working_directory);
    options.environment = surroundings.environment;
    options.utf8 = false;
    PtyTerminal term(Guide(), {"2"}, options);
    ASSERT_TRUE(term.WaitForText("Top=", 25)) << term.Dump();
    term.Send("g");
    ASSERT_TRUE(term.WaitForText("Line", 25)) << term.Dump();
    term.Send("96\r");
    ASSERT_TRUE(term.WaitForText("Accented letters")) << term.Dump();
    term.Settle();

    int boxes = 0, letters = 0;
    for (int row = 1; row <= 24; ++row) {
      const std::string text = term.RowText(row);
      if (text.find("Box lines:") != std::string::npos) boxes = row;
      if (text.find("Accented letters:") != std::string::npos) letters = row;
    }
    ASSERT_NE(boxes, 0) << term.Dump();
    // Double and mixed lines in the single lines of the VT100's set, as the terminal shows them.
    EXPECT_NE(term.RowText(boxes).find(
                  "Box lines: \u250c\u2500\u252c\u2500\u2510 \u250c\u2500\u252c\u2500\u2510 "
                  "\u250c\u2500\u252c\u2500\u2510 \u250c\u2500\u252c\u2500\u2510 \u2502 \u2502 "
                  "\u2514\u2500\u2534\u2500\u2518 \u2514\u2500\u2534\u2500\u2518."),
              std::string::npos)
        << term.Dump();
    EXPECT_NE(term.RowText(letters).find("Accented letters: e e e e a a a c n o u y A O U E A A."),
              std::string::npos)
        << term.Dump();
    EXPECT_NE(term.RowText(letters + 1)
                  .find("Greek letters used in formulas: a s G \u03c0 S s u t F 8 d 8 f e."),
              std::string::npos)
        << term.Dump();

    EXPECT_EQ(C1Byte(term.Output()), "");
    EXPECT_NE(term.Output().find(surroundings.line_drawing_on), std::string::npos);
    term.Send("q");
    ASSERT_TRUE(term.WaitForExit()) << term.Dump();
    EXPECT_EQ(C1Byte(term.Output()), "");
    EXPECT_EQ(term.RestoreProblems(), "");
  }
}

// ebook's messages before the screen is taken show the names and values from outside with their
// controls as escapes: a book file name holding ESC ] 0 ; ... BEL would set the terminal's title.
// Where the locale is not UTF-8, the bytes of a UTF-8 name are escaped too.
TEST_F(TerminalCharset, NamesInTheReadersMessagesShowTheirControlsAsEscapes) {
  const fs::path here = dir_ / "messages";
  fs::create_directories(here / "\x1b[2J");
  { std::ofstream(here / "\x1b]0;pwned\a.exe") << "no book in here"; }
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string says;
  } cases[] = {
      {{"\x1b]0;pwned\a.exe"}, {}, "\\e]0;pwned\\a.exe holds no book"},
      {{"gone\x1b]0;pwned\a.exe"}, {}, "gone\\e]0;pwned\\a.exe: no such book file"},
      {{"\x1b[2J"}, {}, "\\e[2J is a directory, not a book file"},
      {{"--\x1b[2J"}, {}, "unknown option --\\e[2J"},
      {{"\xc2\x9b"
        "2J.exe"},
       {},
       "\\xc2\\x9b2J.exe: no such book file"},
      {{"\xc3\x9c.exe"}, {{"LANG", "C"}}, "\\xc3\\x9c.exe: no such book file"},
      {{"\xc3\x9c.exe"}, {}, "\xc3\x9c.exe: no such book file"},
      {{Guide()}, {{"EBOOK_CODEPAGE", "\x1b]0;x\a"}}, "not \"\\e]0;x\\a\""},
  };
  for (const auto& [arguments, environment, says] : cases) {
    SCOPED_TRACE(says);
    PtyOptions options;
    options.working_directory = here.string();
    options.environment = environment;
    options.utf8 = false;
    PtyTerminal term(EBOOK_BINARY, arguments, options);
    ASSERT_TRUE(term.WaitForExit()) << term.Dump();
    EXPECT_EQ(term.ExitCode(), 2);
    EXPECT_NE(term.Output().find(says), std::string::npos) << term.Output();
    EXPECT_EQ(term.Output().find('\x1b'), std::string::npos) << term.Output();
    EXPECT_EQ(term.Output().find('\a'), std::string::npos) << term.Output();
    if (!environment.empty() && environment[0].first == "LANG") {
      EXPECT_EQ(C1Byte(term.Output()), "") << term.Output();
    }
  }
}

}  // namespace
