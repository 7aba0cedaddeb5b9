// Which display the reader uses: the terminal it was started in, or a window of its own.
#pragma once

#include <optional>
#include <string>

namespace app {

enum class Display { Terminal, Window };

struct DisplayChoice {
  Display display = Display::Terminal;
  std::string warning;  // for a setting the reader cannot use; empty when none
};

// `setting` is EBOOK_DISPLAY ("window" or "terminal"); --window on the command line beats it.
// Without either, a reader started with no terminal on its standard input and output (from a
// file manager) gets the window when there is a display to open it on.
DisplayChoice ChooseDisplay(const std::optional<std::string>& setting, bool window_option,
                            bool on_terminal, bool display_present);

}  // namespace app
