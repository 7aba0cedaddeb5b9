// The display choice as a pure decision of the setting, the option and what the process has.
#include "app/display_choice.h"

namespace app {

DisplayChoice ChooseDisplay(const std::optional<std::string>& setting, bool window_option,
                            bool on_terminal, bool display_present) {
  if (window_option) return {Display::Window, {}};
  DisplayChoice choice;
  if (setting && *setting == "window") return {Display::Window, {}};
  if (setting && *setting == "terminal") return {Display::Terminal, {}};
  if (setting && !setting->empty()) {
    choice.warning = "EBOOK_DISPLAY must be window or terminal, not " + *setting;
  }
  choice.display = !on_terminal && display_present ? Display::Window : Display::Terminal;
  return choice;
}

}  // namespace app
