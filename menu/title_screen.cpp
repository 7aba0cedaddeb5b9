// The title screen: a backdrop of one character, the title box (four placements, with or
// without a shadow, three alignments) and the bottom line of keys, all from the BookHeader.
#include "menu/title_screen.h"

#include <algorithm>
#include <array>
#include <string>

#include "book/book_state.h"

namespace menu {

namespace {

constexpr int kFirstShadowStyle = 5;
constexpr std::uint8_t kShadowChar = 219;

enum class Align { Centre, Left, Right };
enum class Place { Centre, Left, Right, FullWidth };

// Values outside the format are taken as centred.
Align AlignOf(std::uint8_t value) {
  return value == 1 ? Align::Left : value == 2 ? Align::Right : Align::Centre;
}
Place PlaceOf(std::uint8_t value) {
  switch (value) {
    case 1:
      return Place::Left;
    case 2:
      return Place::Right;
    case 3:
      return Place::FullWidth;
    default:
      return Place::Centre;
  }
}

// A title line for an interior of `field` + 2 columns: centred in all of it, or a blank, the
// title aligned in `field` columns, and a blank.
std::string PadTitle(const std::string& title, Align align, int field, int centred_width) {
  switch (align) {
    case Align::Left:
      return ' ' + screen::PadLeft(title, field) + ' ';
    case Align::Right:
      return ' ' + screen::PadRight(title, field) + ' ';
    case Align::Centre:
      break;
  }
  return screen::PadCentre(title, centred_width);
}

std::string BottomLine() {
  return std::string(" ") + static_cast<char>(24) + static_cast<char>(25) +
         " to scroll.  Enter to Choose.  Esc to Quit. ";
}

}  // namespace

void ShowTitleScreen(screen::Session& session, const book::BookHeader& h) {
  screen::Toolkit& toolkit = session.toolkit;
  platform::RunTime& run_time = session.run_time;

  const auto keep_fg = static_cast<std::uint8_t>(run_time.TextAttribute() & 0x0F);
  run_time.SetTextAttribute(screen::TextAttr{keep_fg, h.screenBg}.Byte());
  run_time.ClearScreen();
  toolkit.FillArea(1, 1, platform::kColumns, platform::kRows, {h.backdropFg, h.screenBg},
                   h.backdropChar);

  std::array<std::string, 3> titles;
  int n = 0;
  int w = 0;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    titles[i] = h.titleLines[i].substr(0, book::kHeaderTextCapacity);
    if (!titles[i].empty()) n = static_cast<int>(i) + 1;
    w = std::max(w, static_cast<int>(titles[i].size()));
  }

  if (n > 0) {
    const Align align = AlignOf(h.titleAlign);
    const Place place = PlaceOf(h.titleBoxPosition);
    const bool shadow = h.titleBoxStyle >= kFirstShadowStyle;
    const int style = shadow ? h.titleBoxStyle - kFirstShadowStyle : h.titleBoxStyle;

    int x0 = 1;
    int right = 1;
    std::array<std::string, 3> lines;
    if (place == Place::FullWidth) {
      // The interior is 78 columns, or 76 when the shadow takes the last two.
      right = shadow ? 78 : platform::kColumns;
      const int field = shadow ? 74 : 76;
      const int centred = shadow ? 74 : 78;
      for (int i = 0; i < n; ++i) lines[i] = PadTitle(titles[i], align, field, centred);
      if (shadow) w = 74;
    } else {
      switch (place) {
        case Place::Left:
          x0 = 2;
          break;
        case Place::Right:
          x0 = (shadow ? 75 : 76) - w;
          break;
        default:
          x0 = (platform::kColumns - (w + (shadow ? 3 : 4))) / 2;
          break;
      }
      right = x0 + w + 3;
      for (int i = 0; i < n; ++i) lines[i] = PadTitle(titles[i], align, w, w + 2);
    }

    toolkit.DrawBox(x0, 1, right, n + 2, {h.titleBoxFg, h.titleBoxBg}, style);
    if (shadow) {
      const screen::TextAttr shade{h.shadowFg, h.screenBg};
      toolkit.FillArea(x0 + w + 4, 2, x0 + w + 4, n + 2, shade, kShadowChar);
      toolkit.FillArea(x0 + 1, n + 3, x0 + w + 4, n + 3, shade, kShadowChar);
    }
    for (int i = 0; i < n; ++i) toolkit.WriteAt(x0 + 1, i + 2, {h.titleFg, h.titleBg}, lines[i]);
  }

  toolkit.WriteCentred(1, platform::kColumns, platform::kRows, {h.promptFg, h.promptBg},
                       BottomLine());
}

}  // namespace menu
