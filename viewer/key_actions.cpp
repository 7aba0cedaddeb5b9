// The viewer's key table and its scroll rules.
#include "viewer/key_actions.h"

#include <algorithm>
#include <array>
#include <utility>

namespace viewer {

namespace {

namespace k = screen::key;

// Turns a key code into a viewer action, and an action into a new top line. ActionOfKey searches
// the table by exact code, which is why letters are listed in both cases. TopLineAfter then works
// out where a scroll action leads, and ClampTopLine brings such a line back into the chapter.
constexpr auto kKeyActions = std::to_array<std::pair<screen::KeyCode, ViewerAction>>({
    {k::kEsc, ViewerAction::Quit},
    {k::kRightButton, ViewerAction::Quit},
    {'Q', ViewerAction::Quit},
    {'q', ViewerAction::Quit},
    {k::kUp, ViewerAction::LineUp},
    {k::kMouseUp, ViewerAction::LineUp},
    {k::kDown, ViewerAction::LineDown},
    {k::kMouseDown, ViewerAction::LineDown},
    {k::kPgUp, ViewerAction::PageUp},
    {k::kPgDn, ViewerAction::PageDown},
    {k::kHome, ViewerAction::FirstPage},
    {k::kEnd, ViewerAction::LastPage},
    {'F', ViewerAction::Find},
    {'f', ViewerAction::Find},
    {'N', ViewerAction::FindNext},
    {'n', ViewerAction::FindNext},
    {'G', ViewerAction::GotoLine},
    {'g', ViewerAction::GotoLine},
    {'H', ViewerAction::Hypertext},
    {'h', ViewerAction::Hypertext},
    {'M', ViewerAction::MoreStatus},
    {'m', ViewerAction::MoreStatus},
    {'P', ViewerAction::PrintScreen},
    {'p', ViewerAction::PrintScreen},
    {k::kAltP, ViewerAction::PrintChapter},
    {k::kAltD, ViewerAction::PrintToDisk},
    {k::kF1, ViewerAction::Help},
    {k::kAltF, ViewerAction::FindInBook},
    // The keys of other pagers (less, more, man), on codes the book's own table leaves free.
    {' ', ViewerAction::PageDown},
    {'b', ViewerAction::PageUp},
    {'B', ViewerAction::PageUp},
    {'j', ViewerAction::LineDown},
    {'J', ViewerAction::LineDown},
    {'k', ViewerAction::LineUp},
    {'K', ViewerAction::LineUp},
    {'/', ViewerAction::Find},
    {'<', ViewerAction::FirstPage},
    {'>', ViewerAction::LastPage},
});

}  // namespace

ViewerAction ActionOfKey(screen::KeyCode key) {
  for (const auto& [code, action] : kKeyActions) {
    // The first entry with the code wins, so a second entry for a code already listed would have
    // no effect.
    if (code == key) return action;
  }
  return ViewerAction::None;
}

std::int16_t TopLineAfter(ViewerAction action, std::int16_t top, int height, int line_count) {
  int next = top;
  switch (action) {
    case ViewerAction::LineUp:
      next = top - 1;
      break;
    case ViewerAction::LineDown:
      next = top + 1;
      break;
    case ViewerAction::PageUp:
      next = std::max(top - height, 1);
      break;
    case ViewerAction::PageDown:
      next = top + height;
      break;
    case ViewerAction::FirstPage:
      next = 1;
      break;
    case ViewerAction::LastPage:
      next = line_count - height + 1;
      break;
    default:
      break;
  }
  return static_cast<std::int16_t>(next);
}

std::int16_t ClampTopLine(std::int16_t top, int height, int line_count) {
  int held = std::max<int>(top, 1);
  if (held + height - 1 > line_count) held = line_count - height + 1;
  return static_cast<std::int16_t>(held);
}

}  // namespace viewer
