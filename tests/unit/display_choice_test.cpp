// Which display the reader opens: the option, the setting, and the guess from a missing terminal.
#include "app/display_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

TEST(DisplayChoice, TheOptionThenTheSettingThenTheTerminalDecide) {
  struct Case {
    std::optional<std::string> setting;
    bool window_option;
    bool on_terminal;
    bool display_present;
    Display expected;
    bool warns;
  };
  const std::vector<Case> cases = {
      // Nothing said: the window only for a reader started without a terminal, on a display.
      {std::nullopt, false, true, true, Display::Terminal, false},
      {std::nullopt, false, false, true, Display::Window, false},
      {std::nullopt, false, false, false, Display::Terminal, false},
      {std::nullopt, false, true, false, Display::Terminal, false},
      // The setting beats the guess both ways.
      {"window", false, true, false, Display::Window, false},
      {"terminal", false, false, true, Display::Terminal, false},
      // --window beats the setting.
      {"terminal", true, true, true, Display::Window, false},
      {std::nullopt, true, true, false, Display::Window, false},
      // An unknown value is named and the guess stands; an empty one counts as unset.
      {"Window", false, true, true, Display::Terminal, true},
      {"sdl", false, false, true, Display::Window, true},
      {"", false, false, true, Display::Window, false},
  };
  for (const Case& c : cases) {
    const DisplayChoice choice =
        ChooseDisplay(c.setting, c.window_option, c.on_terminal, c.display_present);
    const std::string name =
        "setting " + c.setting.value_or("(none)") + (c.window_option ? ", --window" : "") +
        (c.on_terminal ? ", terminal" : "") + (c.display_present ? ", display" : "");
    EXPECT_EQ(choice.display, c.expected) << name;
    EXPECT_EQ(!choice.warning.empty(), c.warns) << name;
  }
}

}  // namespace
}  // namespace app
