// Tests of reading a command chapter's command line.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "menu/chapter_menu.h"

namespace menu {
namespace {

TEST(ChapterCommand, TakesTheFirstLineFromItsThirdCharacter) {
  struct Case {
    std::string first_line;
    std::optional<std::string> command;
  };
  const std::string long_tail(80, 'X');
  const Case cases[] = {
      {"# PROG.EXE", "PROG.EXE"},
      {"#!PROG.EXE", "PROG.EXE"},  // any second character is dropped
      {"#", ""},                   // "#" alone: an empty command line
      {"# ", ""},
      {"#-" + long_tail, std::string(70, 'X')},  // cut to 70 characters
      {" #PROG.EXE", std::nullopt},              // an ordinary chapter
      {"PROG.EXE", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ChapterCommand(c.first_line), c.command) << c.first_line;
}

}  // namespace
}  // namespace menu
