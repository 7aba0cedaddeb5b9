// The page viewer's key table over every key code, and its scroll rules at the edges of a
// chapter, as tables of cases.
#include <gtest/gtest.h>

#include <map>

#include "viewer/key_actions.h"

namespace viewer {
namespace {

namespace k = screen::key;
using A = ViewerAction;

TEST(ViewerKeys, EveryKeyCodeHasItsAction) {
  // Letters are listed in both cases because the lookup below compares codes exactly and folds
  // nothing.
  const std::map<screen::KeyCode, ViewerAction> known = {
      {k::kEsc, A::Quit},
      {k::kRightButton, A::Quit},
      {'Q', A::Quit},
      {'q', A::Quit},
      {k::kUp, A::LineUp},
      {k::kMouseUp, A::LineUp},
      {k::kDown, A::LineDown},
      {k::kMouseDown, A::LineDown},
      {k::kPgUp, A::PageUp},
      {k::kPgDn, A::PageDown},
      {k::kHome, A::FirstPage},
      {k::kEnd, A::LastPage},
      {'F', A::Find},
      {'f', A::Find},
      {'N', A::FindNext},
      {'n', A::FindNext},
      {'G', A::GotoLine},
      {'g', A::GotoLine},
      {'H', A::Hypertext},
      {'h', A::Hypertext},
      {'M', A::MoreStatus},
      {'m', A::MoreStatus},
      {'P', A::PrintScreen},
      {'p', A::PrintScreen},
      {k::kAltP, A::PrintChapter},
      {k::kAltD, A::PrintToDisk},
      {k::kAltF, A::FindInBook},
      {k::kF1, A::Help},
      // Other pagers' keys, where the book's table has none (Ctrl-L among the keys without one).
      {' ', A::PageDown},
      {'b', A::PageUp},
      {'B', A::PageUp},
      {'j', A::LineDown},
      {'J', A::LineDown},
      {'k', A::LineUp},
      {'K', A::LineUp},
      {'/', A::Find},
      {'<', A::FirstPage},
      {'>', A::LastPage},
  };
  // An int counter can reach 256 and end the loop, where an eight-bit one would wrap to 0.
  for (int code = 0; code < 256; ++code) {
    const auto key = static_cast<screen::KeyCode>(code);
    const auto found = known.find(key);
    // A code missing from the table must give None, so a key newly bound in the viewer fails here
    // until it gets a row.
    EXPECT_EQ(ActionOfKey(key), found == known.end() ? A::None : found->second) << "key " << code;
  }
}

// Asked and shown are kept apart so that a failure tells whether the step or the clamp went wrong.
struct ScrollCase {
  const char* name;
  ViewerAction action;
  // May lie outside the chapter, as after going to a line that does not exist.
  std::int16_t top;
  // Already cut to the chapter's length when the chapter is shorter: 10 lines give a height of 10,
  // and an empty chapter 0.
  int height;
  int lines;
  std::int16_t asked;  // what the action asks for
  std::int16_t shown;  // where the window then stands
};

TEST(ViewerKeys, ScrollingStaysInsideTheChapter) {
  const ScrollCase cases[] = {
      {"up from the top", A::LineUp, 1, 24, 100, 0, 1},
      {"up one", A::LineUp, 40, 24, 100, 39, 39},
      {"down one", A::LineDown, 1, 24, 100, 2, 2},
      {"down from the last page", A::LineDown, 77, 24, 100, 78, 77},
      {"page up near the top", A::PageUp, 10, 24, 100, 1, 1},
      {"page up", A::PageUp, 50, 24, 100, 26, 26},
      {"page down", A::PageDown, 1, 24, 100, 25, 25},
      {"page down past the end", A::PageDown, 70, 24, 100, 94, 77},
      {"home", A::FirstPage, 50, 24, 100, 1, 1},
      {"end", A::LastPage, 1, 24, 100, 77, 77},
      {"end of a chapter shorter than the window", A::LastPage, 1, 10, 10, 1, 1},
      {"down in a chapter shorter than the window", A::LineDown, 1, 10, 10, 2, 1},
      {"page down in a chapter shorter than the window", A::PageDown, 1, 10, 10, 11, 1},
      {"a key that does not scroll", A::Find, 40, 24, 100, 40, 40},
      {"an unknown key", A::None, 40, 24, 100, 40, 40},
      {"gone to a line past the end", A::None, 500, 24, 100, 500, 77},
      {"gone to a negative line", A::None, -5, 24, 100, -5, 1},
      {"an empty chapter", A::LineDown, 1, 0, 0, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The request may overshoot: a line up from 1 asks for 0. A page up stops at 1 by itself, so
    // 10 - 24 asks for 1, not -14. Actions that do not scroll hand the top line back unchanged,
    // even when it is out of range.
    const std::int16_t asked = TopLineAfter(c.action, c.top, c.height, c.lines);
    EXPECT_EQ(asked, c.asked);
    // The clamp gets the request just computed, so both are tested in sequence: from 77, a line
    // down asks for 78 and is held at 77.
    EXPECT_EQ(ClampTopLine(asked, c.height, c.lines), c.shown);
  }
}

}  // namespace
}  // namespace viewer
