// The picker's movement rules: arrows, mouse motion, Home, End, PgUp, PgDn and letter jumps.
#include "screen/picker_movement.h"

#include <algorithm>

namespace screen {

namespace {

int LastTop(int rows, int count) { return std::max(1, count - (rows - 1)); }

PickerView Down(PickerView v, int rows, int count, bool scrolling, bool arrow) {
  if (v.selection < count) {
    ++v.selection;
  } else if (!scrolling && arrow) {
    v.selection = 1;
  }
  if (v.selection > v.top + rows - 1) ++v.top;
  return v;
}

PickerView Up(PickerView v, int count, bool scrolling, bool arrow) {
  if (v.selection > 1) {
    --v.selection;
  } else if (!scrolling && arrow) {
    v.selection = count;
  }
  if (v.selection < v.top) --v.top;
  return v;
}

PickerView PageUp(PickerView v, int rows, bool scrolling) {
  if (!scrolling) return {1, v.top};
  if (v.selection > rows) {
    v.selection -= rows;
    v.top = v.top <= rows ? 1 : v.top - rows;
    return v;
  }
  return {1, 1};
}

PickerView PageDown(PickerView v, int rows, int count, bool scrolling) {
  if (!scrolling) return {count, v.top};
  if (v.selection + rows > count) return {count, LastTop(rows, count)};
  v.selection += rows;
  v.top = v.top + rows + (rows - 1) > count ? LastTop(rows, count) : v.top + rows;
  return v;
}

PickerView LetterJump(PickerView v, int rows, int count, std::uint8_t letter,
                      std::span<const std::uint8_t> first_capitals) {
  auto capital_of = [&](int item) {
    const auto index = static_cast<std::size_t>(item - 1);
    return index < first_capitals.size() ? first_capitals[index] : std::uint8_t{0};
  };
  for (int item = v.selection % count + 1; item != v.selection; item = item % count + 1) {
    if (capital_of(item) != letter) continue;
    if (item >= v.top && item <= v.top + rows - 1) return {item, v.top};
    return {item, item + rows - 1 > count ? LastTop(rows, count) : item};
  }
  return v;
}

}  // namespace

PickerView FitView(PickerView view, int rows, int count) {
  rows = std::max(1, std::min(rows, count));
  view.selection = std::clamp(view.selection, 1, std::max(1, count));
  view.top = std::clamp(view.top, 1, LastTop(rows, count));
  if (view.selection < view.top) view.top = view.selection;
  if (view.selection > view.top + rows - 1) view.top = view.selection - (rows - 1);
  return view;
}

PickerView ApplyPickerKey(PickerView view, int rows, int count, screen::KeyCode key,
                          std::span<const std::uint8_t> first_capitals) {
  const bool scrolling = rows < count;
  switch (key) {
    case screen::key::kDown:
    case screen::key::kMouseDown:
      return Down(view, rows, count, scrolling, key == screen::key::kDown);
    case screen::key::kUp:
    case screen::key::kMouseUp:
      return Up(view, count, scrolling, key == screen::key::kUp);
    case screen::key::kHome:
      return view.selection != 1 ? PickerView{1, 1} : view;
    case screen::key::kEnd:
      return view.selection != count ? PickerView{count, LastTop(rows, count)} : view;
    case screen::key::kPgUp:
      return PageUp(view, rows, scrolling);
    case screen::key::kPgDn:
      return PageDown(view, rows, count, scrolling);
    default:
      if (key >= 'A' && key <= 'Z') return LetterJump(view, rows, count, key, first_capitals);
      return view;
  }
}

}  // namespace screen
