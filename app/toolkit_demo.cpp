// The toolkit's developer test mode: a fixed screen that shows every colour pair, the four box
// styles and a few code page 437 glyphs, and the KeyCode of each key read. Terminal tests read it.
#include "app/toolkit_demo.h"

#include "app/program.h"
#include "screen/message_bar.h"

namespace app {
namespace {

constexpr screen::TextAttr kPlain{7, 0};
constexpr screen::TextAttr kBoxColours{15, 1};
constexpr int kKeyRow = 24;
constexpr int kHelpRow = 25;
const std::string kKeyLabel = "Last key: ";

void DrawColourChart(screen::Toolkit& toolkit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::uint8_t bg = 0; bg < 8; ++bg) {
    for (std::uint8_t fg = 0; fg < 16; ++fg) {
      const std::string sample = std::string(" ") + kHex[fg] + kHex[bg] + "  ";
      toolkit.WriteAt(1 + 5 * fg, 1 + bg, screen::TextAttr{fg, bg}, sample);
    }
  }
}

void DrawBoxes(screen::Toolkit& toolkit) {
  struct Sample {
    int left, right, style;
    const char* title;
  };
  static constexpr Sample kSamples[] = {
      {2, 20, 1, "Single"}, {22, 40, 2, "Double"}, {42, 60, 3, "Style 3"}, {62, 79, 4, "Style 4"}};
  for (const Sample& s : kSamples) {
    toolkit.DrawBox(s.left, 10, s.right, 16, kBoxColours, s.style);
    toolkit.WriteCentred(s.left + 1, s.right - 1, 11, kBoxColours, s.title);
  }
  // Smiley, arrows up and down, triangles right and left, check mark, the four blocks.
  toolkit.WriteAt(4, 12, kBoxColours, "\x01 \x18\x19 \x10\x11 \xFB \xB0\xB1\xB2\xDB");
}

void ShowLastKey(screen::Toolkit& toolkit, screen::KeyCode code) {
  toolkit.WriteAt(1, kKeyRow, kPlain, screen::PadLeft(kKeyLabel + screen::NumberText(code), 80));
}

}  // namespace

void RunToolkitDemo(Program& program) {
  screen::Toolkit& toolkit = program.toolkit;
  toolkit.CursorOff();
  toolkit.ClearArea(1, 1, 80, 25, kPlain);
  DrawColourChart(toolkit);
  DrawBoxes(toolkit);
  toolkit.WriteAt(1, kKeyRow, kPlain, kKeyLabel);
  toolkit.WriteAt(1, kHelpRow, kPlain,
                  "Keys show their code. M: message bar  E: run-time error  Q: quit");
  while (true) {
    const screen::KeyCode code = toolkit.ReadKeyCode();
    ShowLastKey(toolkit, code);
    switch (code) {
      case 'M':
      case 'm':
        screen::ShowMessage(toolkit, "This is the message bar.");
        break;
      case 'E':
      case 'e':
        // A file that is not there: the checked file layer ends the program with error 2.
        program.run_time.OpenFile("\\EBKDEMO.NOT", platform::OpenMode::Read);
        break;
      case 'Q':
      case 'q':
      case screen::key::kEsc:
        return;
      default:
        break;
    }
  }
}

}  // namespace app
