// The list picker: draws the box and its items, reads keys and moves the highlight by the
// movement rules until a select key or Esc ends it.
#include "screen/list_picker.h"

#include <algorithm>
#include <string>
#include <vector>

#include "screen/picker_geometry.h"
#include "screen/picker_movement.h"

namespace screen {

namespace {

// Turns either form of item list into strings, runs one key loop over them and leaves the outcome
// in picker.result. Both PickFromList overloads end in RunPicker, which builds a Picker for that
// one call. Its constructor measures the texts and fixes the geometry; Run then carries the view,
// a 1-based selection and top item, from key to key and passes it to the drawing methods.
// InitPickerSettings puts back every default, so a caller's own settings go in after it and before
// the pick.
constexpr std::size_t kMaxItemText = 80;
constexpr std::uint8_t kUpArrow = 24;
constexpr std::uint8_t kDownArrow = 25;

// Item i as stored, cut to 80 characters. A length byte beyond the item's capacity or the end of
// the caller's array is held to what is really there.
std::string ItemText(std::span<const std::byte> items, std::size_t capacity, int item) {
  // Each item takes a length byte and then capacity bytes: with capacity 20, item 3 starts at byte
  // 2 * 21 = 42.
  const std::size_t start = static_cast<std::size_t>(item - 1) * (capacity + 1);
  // This also keeps the subtraction below from wrapping, since start is then less than the size.
  if (start >= items.size()) return {};
  std::size_t length = std::to_integer<std::size_t>(items[start]);
  length = std::min({length, capacity, items.size() - start - 1, kMaxItemText});
  std::string text(length, ' ');
  for (std::size_t i = 0; i < length; ++i) {
    text[i] = static_cast<char>(std::to_integer<unsigned char>(items[start + 1 + i]));
  }
  return text;
}

class Picker {
 public:
  Picker(Toolkit& toolkit, const PickerSettings& settings, std::vector<std::string> texts)
      : toolkit_(toolkit),
        settings_(settings),
        texts_(std::move(texts)),
        count_(static_cast<int>(texts_.size())) {
    // capitals_ gets one entry per item, 0 where there is no capital, so its indexes match those
    // of texts_. FirstCapital counts from 1.
    std::size_t longest = 0;
    for (const std::string& text : texts_) {
      longest = std::max(longest, text.size());
      const int p = screen::FirstCapital(text);
      capitals_.push_back(p == 0 ? 0 : static_cast<std::uint8_t>(text[p - 1]));
    }
    geometry_ = ComputePickerGeometry(settings_, static_cast<int>(longest), count_);
  }

  PickerResult Run(std::uint8_t selected, std::uint8_t top) {
    // The caller's selected and top are fitted before anything is drawn, because DrawItem indexes
    // by item without a check.
    PickerView view = FitView({selected, top}, geometry_.rows, count_);
    DrawBox();
    Redraw(view);
    screen::KeyCode key = 0;
    for (;;) {
      key = toolkit_.ReadKeyCode();
      // The hook gets each key before it is acted on, select keys and 0 included, with the
      // selection as it was before that key.
      if (settings_.hook) settings_.hook(key, static_cast<std::uint8_t>(view.selection));
      // Tested before toggling and Esc, so a select key ends the pick even where escape is not
      // allowed. The key is compared as read: with only 'A' set, 'a' does not select.
      if (settings_.selectKeys.test(key)) break;
      if (key == 0) continue;
      // With toggling not allowed, a toggle key falls through and is treated as a movement key.
      if (settings_.toggleKeys.test(key) && settings_.toggleAllowed) {
        const auto index = static_cast<std::size_t>(view.selection - 1);
        toggled_[index] = !toggled_[index];
        DrawItem(view.selection, view, true);
        continue;
      }
      // Only a to z are folded ('b', 98, becomes 66); extended codes above 127 pass unchanged.
      const screen::KeyCode upper = key >= 'a' && key <= 'z' ? key - ('a' - 'A') : key;
      if (upper == screen::key::kEsc || upper == screen::key::kRightButton) {
        if (settings_.escapeAllowed) break;
        continue;
      }
      const PickerView next = ApplyPickerKey(view, geometry_.rows, count_, upper, capitals_);
      // When the top moves, each row shows another item and all are drawn again; otherwise just
      // the old and new selection change.
      if (next.top != view.top) {
        Redraw(next);
      } else if (next.selection != view.selection) {
        DrawItem(view.selection, next, false);
        DrawItem(next.selection, next, true);
      }
      view = next;
    }
    PickerResult result;
    result.toggled = toggled_;
    // The key as read, not its upper case. The selection is filled in after Esc too, so lastKey is
    // what tells the two endings apart.
    result.lastKey = key;
    result.selected = static_cast<std::uint8_t>(view.selection);
    result.top = static_cast<std::uint8_t>(view.top);
    return result;
  }

 private:
  screen::TextAttr Attr(std::uint8_t fg, std::uint8_t bg) const { return {fg, bg}; }

  void DrawBox() {
    const PickerGeometry& g = geometry_;
    toolkit_.DrawBorder(g.x1, g.y1, g.x2, g.y2,
                        Attr(settings_.borderForeground, settings_.borderBackground),
                        settings_.borderStyle);
    toolkit_.ClearArea(g.x1 + 1, g.y1 + 1, g.x2 - 1, g.y2 - 1,
                       Attr(settings_.itemForeground, settings_.itemBackground));
  }

  void DrawItem(int item, PickerView view, bool highlighted) {
    const PickerGeometry& g = geometry_;
    // The top item sits just below the border: with y1 = 5 and top = 4, item 6 is on row 8.
    const int row = g.y1 + 1 + item - view.top;
    const std::string& text = texts_[static_cast<std::size_t>(item - 1)];
    const std::string fitted = screen::PadLeft(text, g.width);
    const char mark = toggled_[static_cast<std::size_t>(item - 1)]
                          ? static_cast<char>(settings_.toggleMark)
                          : ' ';
    if (highlighted) {
      const std::string line = std::string(1, static_cast<char>(settings_.leftMarker)) + mark +
                               ' ' + fitted + static_cast<char>(settings_.rightMarker);
      toolkit_.WriteAttrAt(
          g.x1 + 1, row, Attr(settings_.highlightForeground, settings_.highlightBackground).Byte(),
          line);
      return;
    }
    const std::string line = std::string(" ") + mark + ' ' + fitted + ' ';
    toolkit_.WriteAttrAt(g.x1 + 1, row,
                         Attr(settings_.itemForeground, settings_.itemBackground).Byte(), line);
    // The capital is looked for in the fitted text, so it never lands outside the item field.
    const int p = screen::FirstCapital(fitted);
    if (p != 0) {
      // The text starts at x1 + 4, after the marker, toggle mark and space, and p counts from 1:
      // with x1 = 10 and p = 3 the capital is at column 16.
      toolkit_.WriteAttrAt(g.x1 + 3 + p, row,
                           Attr(settings_.initialForeground, settings_.itemBackground).Byte(),
                           fitted.substr(static_cast<std::size_t>(p - 1), 1));
    }
  }

  void DrawArrows(PickerView view) {
    const PickerGeometry& g = geometry_;
    if (!g.scrolling) return;
    const screen::TextAttr attr = Attr(settings_.borderForeground, settings_.borderBackground);
    // Both places are written even when the rows meet, the down arrow last.
    if (view.top > 1) {
      toolkit_.WriteAt(g.x2, g.y1 + 1, attr, std::string(1, static_cast<char>(kUpArrow)));
    } else {
      // Puts the border back where an earlier view may have left an arrow.
      toolkit_.DrawSide(g.x2, g.y1 + 1, g.y1 + 1, attr, settings_.borderStyle);
    }
    // With top 3, 10 rows and 12 items the last row shows item 12, so there is no down arrow.
    if (view.top + g.rows - 1 < count_) {
      toolkit_.WriteAt(g.x2, g.y2 - 1, attr, std::string(1, static_cast<char>(kDownArrow)));
    } else {
      toolkit_.DrawSide(g.x2, g.y2 - 1, g.y2 - 1, attr, settings_.borderStyle);
    }
  }

  // The view must keep top + rows - 1 within count_, as each row is taken to have an item. The
  // selected row is drawn a second time, highlighted, over its plain form.
  void Redraw(PickerView view) {
    for (int item = view.top; item <= view.top + geometry_.rows - 1; ++item) {
      DrawItem(item, view, false);
    }
    DrawItem(view.selection, view, true);
    DrawArrows(view);
  }

  screen::Toolkit& toolkit_;
  // Refers to the caller's settings, which must outlive the picker; the geometry is computed from
  // them once, in the constructor.
  const PickerSettings& settings_;
  std::vector<std::string> texts_;
  std::vector<std::uint8_t> capitals_;
  // Must stay declared after texts_: it is initialised from that member, the constructor's
  // argument having been moved from.
  int count_ = 0;
  PickerGeometry geometry_;
  std::array<bool, kMaxPickerItems> toggled_{};
};

void RunPicker(Session& session, PickerState& picker, std::vector<std::string> texts,
               std::uint8_t selected, std::uint8_t top) {
  if (texts.empty()) {
    // Nothing to choose from: ends at once, as if left with Esc, without drawing.
    picker.result = PickerResult{};
    picker.result.lastKey = screen::key::kEsc;
    return;
  }
  Picker box(session.toolkit, picker.settings, std::move(texts));
  // Assigned when Run returns, so a hook that looks at picker.result during the pick still finds
  // the previous one.
  picker.result = box.Run(selected, top);
}

}  // namespace

// The reset also drops the hook and the key sets. Without a colour display the three backgrounds
// become 0 and the border's foreground 15.
void InitPickerSettings(Session& session, PickerState& picker) {
  PickerSettings& s = picker.settings;
  s = PickerSettings{};
  if (!session.toolkit.ColourDisplay()) {
    s.borderForeground = 15;
    s.borderBackground = 0;
    s.itemBackground = 0;
    s.highlightBackground = 0;
  }
  picker.result = PickerResult{};
}

void PickFromList(Session& session, PickerState& picker, std::span<const std::byte> items,
                  std::uint8_t itemCapacity, std::uint8_t count, std::uint8_t selected,
                  std::uint8_t top) {
  std::vector<std::string> texts;
  texts.reserve(count);
  // The counter is an int because a one-byte counter would wrap at count 255 and never end. Items
  // past the end of the array become empty texts.
  for (int item = 1; item <= count; ++item) texts.push_back(ItemText(items, itemCapacity, item));
  RunPicker(session, picker, std::move(texts), selected, top);
}

void PickFromList(Session& session, PickerState& picker, std::span<const std::string> items,
                  std::uint8_t itemCapacity, std::uint8_t selected, std::uint8_t top) {
  std::vector<std::string> texts;
  // Items beyond the limit are left out, which keeps every index within the fixed-size toggled_
  // array.
  const std::size_t count = std::min<std::size_t>(items.size(), kMaxPickerItems);
  for (std::size_t i = 0; i < count; ++i) {
    texts.push_back(items[i].substr(0, std::min<std::size_t>(itemCapacity, kMaxItemText)));
  }
  RunPicker(session, picker, std::move(texts), selected, top);
}

}  // namespace screen
