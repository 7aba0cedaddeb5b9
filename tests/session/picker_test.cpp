// Session tests of the list picker: its box, scrolling, page keys, letter jumps and toggling.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/sim/sim_machine.h"
#include "platform/text_memory.h"
#include "screen/list_picker.h"
#include "support/screen_assert.h"
#include "support/sim_session.h"

namespace screen {
namespace {

namespace k = screen::key;
using platform::TextMemory;

// The longest text an item can hold. With its length byte in front, an item takes 51 bytes.
constexpr std::uint8_t kCapacity = 50;

// Items as the callers hold them: counted strings of kCapacity characters, back to back.
std::vector<std::byte> Pack(const std::vector<std::string>& texts) {
  // The vector starts zeroed, so the unused tail of a short item holds zeros. No text may be
  // longer than kCapacity, or it would run into the next slot.
  std::vector<std::byte> bytes(texts.size() * (kCapacity + 1));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::byte* slot = bytes.data() + i * (kCapacity + 1);
    // The length comes first and the characters follow from slot[1], so "Item 1" is stored as 6
    // and then its six characters.
    slot[0] = static_cast<std::byte>(texts[i].size());
    for (std::size_t c = 0; c < texts[i].size(); ++c) slot[1 + c] = std::byte(texts[i][c]);
  }
  return bytes;
}

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> texts;
  for (int i = 1; i <= count; ++i) texts.push_back("Item " + std::to_string(i));
  return texts;
}

// What a test checks after the run: the picker's result and a copy of the screen, on which the box
// is still drawn when the call returns.
struct Outcome {
  PickerResult result;
  TextMemory screen;
};

// One picker call on the sim machine with the given keys (which must end it). `setup` changes
// the settings first; `first` and `top` start the call.
Outcome Pick(const std::vector<std::string>& texts,
             const std::function<void(platform::sim::SimMachine&)>& keys, std::uint8_t first = 1,
             std::uint8_t top = 1, const std::function<void(PickerSettings&)>& setup = {}) {
  sim_test::SimSession session;
  // The mouse is made present before the run, since some tests script moves and buttons.
  session.machine.SetMousePresent(true);
  keys(session.machine);
  const std::vector<std::byte> items = Pack(texts);
  Outcome out;
  session.RunBody([&](app::Program& program) {
    // An empty `setup` leaves the default settings in place.
    if (setup) setup(program.picker.settings);
    // The count is passed in one byte, so a list may have at most 255 items.
    PickFromList(program.session, program.picker, items, kCapacity,
                 static_cast<std::uint8_t>(texts.size()), first, top);
    out.result = program.picker.result;
    out.screen = program.toolkit.text();
  });
  return out;
}

std::string Cells(const TextMemory& screen, int column, int row, int length) {
  // Columns count from 1 and string positions from 0, so column 34 is position 33.
  return screen.RowText(row).substr(static_cast<std::size_t>(column - 1),
                                    static_cast<std::size_t>(length));
}

// Default colours on a colour display.
const std::uint8_t kItemAttr = 7 + 16 * 1;
// An attribute is the foreground plus 16 times the background, here 15 + 64 = 79.
const std::uint8_t kHighlightAttr = 15 + 16 * 4;
const std::uint8_t kBorderAttr = 14 + 16 * 1;
const std::uint8_t kCapitalAttr = 15 + 16 * 1;

// Items "Item 1".. are 6 or 7 long: width 7 or 8, box 13 or 14 columns.
struct Box {
  // The corners belong to the box, so the items fill rows y1 + 1 to y2 - 1.
  int x1, y1, x2, y2;
};

// The items shown in the box's rows, as their texts.
std::vector<std::string> ShownItems(const TextMemory& screen, Box box, int width) {
  std::vector<std::string> shown;
  // Leaves out the two border rows.
  for (int row = box.y1 + 1; row < box.y2; ++row) {
    // The text starts four columns right of x1, behind the border, the selection marker, the
    // toggle mark and a blank.
    std::string text = Cells(screen, box.x1 + 4, row, width);
    // Removes the padding. In a blank row nothing is found, npos + 1 wraps to 0, and the text
    // becomes empty.
    text.erase(text.find_last_not_of(' ') + 1);
    shown.push_back(text);
  }
  return shown;
}

// Both ends are included: Range(3, 12) gives the ten items that a box of ten rows shows at the end
// of a list of twelve.
std::vector<std::string> Range(int from, int to) {
  std::vector<std::string> r;
  for (int i = from; i <= to; ++i) r.push_back("Item " + std::to_string(i));
  return r;
}

TEST(Picker, FourItemsDrawABoxWithPlainAndHighlightedItems) {
  // The call starts on item 1, so one Down selects "Bravo", and Enter ends the call there.
  const Outcome out = Pick({"alpha", "Bravo", "charlie X", "Delta"}, [](auto& m) {
    m.PushExtended(80);  // Down
    m.PushKey(13);
  });
  const TextMemory& s = out.screen;
  // Width 10 (the longest, 9, plus 1): box 16 columns, 32 to 47, rows 7 to 12.
  const Box box{32, 7, 47, 12};
  // Character 218 is the upper left corner of a single-line frame in code page 437, and 217 the
  // lower right one.
  EXPECT_EQ(s.At(box.x1, box.y1).character, 218) << s.Dump();
  EXPECT_EQ(s.At(box.x2, box.y2).character, 217);
  EXPECT_EQ(s.At(box.x2, box.y1 + 1).character, 179);  // no arrows
  EXPECT_EQ(s.At(box.x2, box.y2 - 1).character, 179);
  // Items in the item colours, the selection's bar highlighted between its markers, and the
  // first capital accented: none in "alpha", the "X" of "charlie X", the "D" of "Delta".
  EXPECT_TRUE(sim_test::ScreenShows(
      s,
      {.column = 32,
       .row = 8,
       .text = {"\xB3   alpha      \xB3", "\xB3\x10  Bravo     \x11\xB3", "\xB3   charlie X  \xB3",
                "\xB3   Delta      \xB3"},
       .colours = {"biiiiiiiiiiiiiib", "bhhhhhhhhhhhhhhb", "biiiiiiiiiiiciib", "biiiciiiiiiiiiib"},
       .legend = {
           {'b', kBorderAttr}, {'i', kItemAttr}, {'h', kHighlightAttr}, {'c', kCapitalAttr}}}));
  // `selected` and `top` count items from 1.
  EXPECT_EQ(out.result.selected, 2);
  EXPECT_EQ(out.result.top, 1);
  EXPECT_EQ(out.result.lastKey, k::kEnter);
}

TEST(Picker, FourItemsWrapWithArrowsButNotWithTheMouse) {
  const std::vector<std::string> four = Numbered(4);
  struct Case {
    const char* name;
    std::uint8_t first;
    std::function<void(platform::sim::SimMachine&)> keys;
    std::uint8_t selected;
  };
  const Case cases[] = {
      {"DownOnLastWraps", 4, [](auto& m) { m.PushExtended(80); }, 1},
      {"UpOnFirstWraps", 1, [](auto& m) { m.PushExtended(72); }, 4},
      {"MouseDownOnLastStays", 4, [](auto& m) { m.PushMove(platform::MouseDirection::Down); }, 4},
      {"MouseUpOnFirstStays", 1, [](auto& m) { m.PushMove(platform::MouseDirection::Up); }, 1},
  };
  for (const Case& c : cases) {
    const Outcome out = Pick(
        four,
        [&](auto& m) {
          // The case's move comes first; the left button then ends the call wherever the selection
          // has ended up, and is reported as the last key.
          c.keys(m);
          m.PushPress(platform::MouseButton::Left);
          m.PushRelease(platform::MouseButton::Left);
        },
        c.first);
    EXPECT_EQ(out.result.selected, c.selected) << c.name;
    EXPECT_EQ(out.result.lastKey, k::kLeftButton) << c.name;
    // The highlight is drawn where the selection is.
    EXPECT_EQ(out.screen.At(34, 7 + c.selected).character, 16) << c.name << out.screen.Dump();
  }
}

TEST(Picker, TwelveItemsScrollWithArrowsShownAndCleared) {
  // Width 8 ("Item 10" + 1): box 14 columns, 33 to 46, rows 7 to 18.
  const Box box{33, 7, 46, 18};
  // The arrows replace the right border in the first and last item rows; 179 there means that
  // there is nothing more to show in that direction.
  const auto up_arrow = [&](const TextMemory& s) { return s.At(box.x2, box.y1 + 1).character; };
  const auto down_arrow = [&](const TextMemory& s) { return s.At(box.x2, box.y2 - 1).character; };
  const std::vector<std::string> twelve = Numbered(12);

  const Outcome start = Pick(twelve, [](auto& m) { m.PushKey(13); });
  EXPECT_EQ(ShownItems(start.screen, box, 8), Range(1, 10));
  EXPECT_EQ(up_arrow(start.screen), 179);
  EXPECT_EQ(down_arrow(start.screen), 25);
  EXPECT_EQ(start.screen.At(box.x2, box.y2 - 1).attribute, kBorderAttr);

  const Outcome down = Pick(twelve, [](auto& m) {
    // Ten steps lead from item 1 to item 11. The box holds ten items, so only the last step
    // scrolls, and `top` becomes 2.
    for (int i = 0; i < 10; ++i) m.PushExtended(80);
    m.PushKey(13);
  });
  EXPECT_EQ(down.result.selected, 11);
  EXPECT_EQ(down.result.top, 2);
  EXPECT_EQ(ShownItems(down.screen, box, 8), Range(2, 11));
  EXPECT_EQ(up_arrow(down.screen), 24);
  EXPECT_EQ(down_arrow(down.screen), 25);

  const Outcome end = Pick(twelve, [](auto& m) {
    // The last ten of twelve items begin at 12 - 10 + 1 = 3, which is the expected `top`. Unlike
    // the list of four above, this one does not wrap on Down.
    m.PushExtended(79);  // End
    m.PushExtended(80);  // Down on the last item stays
    m.PushKey(13);
  });
  EXPECT_EQ(end.result.selected, 12);
  EXPECT_EQ(end.result.top, 3);
  EXPECT_EQ(ShownItems(end.screen, box, 8), Range(3, 12));
  EXPECT_EQ(up_arrow(end.screen), 24);
  EXPECT_EQ(down_arrow(end.screen), 179);  // the border is written back

  // Home after End clears the up arrow again.
  const Outcome home = Pick(twelve, [](auto& m) {
    // End first scrolls the list so that the up arrow is drawn; without it, the check for the
    // plain border would prove nothing about clearing.
    m.PushExtended(79);
    m.PushExtended(71);
    m.PushKey(13);
  });
  EXPECT_EQ(home.result.selected, 1);
  EXPECT_EQ(up_arrow(home.screen), 179);
  EXPECT_EQ(down_arrow(home.screen), 25);
}

TEST(Picker, TwelveItemsPageKeys) {
  const Box box{33, 7, 46, 18};
  const std::vector<std::string> twelve = Numbered(12);
  const Outcome once = Pick(twelve, [](auto& m) {
    // A page is ten items: the selection goes from 1 to 11, while `top` stops at 3 so that the box
    // stays full.
    m.PushExtended(81);  // PgDn
    m.PushKey(13);
  });
  EXPECT_EQ(once.result.selected, 11);
  EXPECT_EQ(ShownItems(once.screen, box, 8), Range(3, 12));
  const Outcome twice = Pick(twelve, [](auto& m) {
    // The second page down would lead from 11 to 21 and is held at the last item, 12.
    m.PushExtended(81);
    m.PushExtended(81);
    m.PushKey(13);
  });
  EXPECT_EQ(twice.result.selected, 12);
  EXPECT_EQ(twice.result.top, 3);
  const Outcome page_up = Pick(
      twelve,
      [](auto& m) {
        // Starting at item 5 with `top` 3, ten items up would lie before the list, so both end at
        // 1.
        m.PushExtended(73);  // PgUp
        m.PushKey(13);
      },
      5, 3);
  EXPECT_EQ(page_up.result.selected, 1);
  EXPECT_EQ(page_up.result.top, 1);
  EXPECT_EQ(ShownItems(page_up.screen, box, 8), Range(1, 10));
}

TEST(Picker, LetterJumps) {
  // The jump goes by the first capital in a text, which gives A, none, none, A and C. The search
  // begins behind the selected item.
  const std::vector<std::string> texts = {"Apple", "banana", "cherry", "Avocado", "the Cat"};
  struct Case {
    const char* name;
    std::uint8_t first;
    std::string typed;
    std::uint8_t selected;
  };
  // For example, "c" typed on item 1 passes over "cherry", which has no capital, and lands on "the
  // Cat", item 5.
  const Case cases[] = {
      {"LowerCaseLikeCapital", 1, "a", 4},
      {"CapitalLetter", 1, "A", 4},
      {"WrapsAround", 4, "a", 1},
      {"FirstCapitalInsideTheText", 1, "c", 5},
      {"ItemWithoutCapitalNeverTarget", 1, "b", 1},
      {"OnlySelectedHasItNothingChanges", 5, "c", 5},
  };
  for (const Case& c : cases) {
    const Outcome out = Pick(
        texts,
        [&](auto& m) {
          // Enter follows the letter because a jump moves the selection but does not end the call.
          m.Type(c.typed);
          m.PushKey(13);
        },
        c.first);
    EXPECT_EQ(out.result.selected, c.selected) << c.name;
  }
}

TEST(Picker, FiftyCharacterItemsMakeA57ColumnBoxFrom11To67) {
  // The field is the longest text plus 1, and the box adds six columns: 50 + 1 + 6 = 57, from 11
  // to 67.
  const Outcome out = Pick({std::string(50, 'x'), "Short"}, [](auto& m) { m.PushKey(13); });
  const TextMemory& s = out.screen;
  EXPECT_EQ(s.At(11, 7).character, 218) << s.Dump();
  EXPECT_EQ(s.At(67, 7).character, 191);
  EXPECT_EQ(s.At(10, 7).character, ' ');
  EXPECT_EQ(s.At(68, 7).character, ' ');
  // Field of 51: the highlighted line runs from column 12 to 66.
  EXPECT_EQ(s.At(12, 8).character, 16);
  EXPECT_EQ(s.At(66, 8).character, 17);
}

TEST(Picker, Row20CutsTheBoxToFourRowsEndingOnRow25) {
  const Outcome out = Pick(
      Numbered(12),
      [](auto& m) {
        // The box has item rows 21 to 24. Three steps reach item 4 in the lowest row, and the
        // fourth scrolls `top` to 2.
        for (int i = 0; i < 4; ++i) m.PushExtended(80);
        m.PushKey(13);
      },
      1, 1, [](PickerSettings& s) { s.row = 20; });
  const TextMemory& s = out.screen;
  const Box box{33, 20, 46, 25};
  EXPECT_EQ(s.At(box.x1, 25).character, 192) << s.Dump();
  EXPECT_EQ(s.At(box.x1, 20).character, 218);
  EXPECT_EQ(ShownItems(s, box, 8), Range(2, 5));  // four down from item 1 scrolls once
  EXPECT_EQ(out.result.selected, 5);
  EXPECT_EQ(out.result.top, 2);
}

TEST(Picker, SpaceTogglesTheSelectedItem) {
  // Space leaves the selection where it is, so each Down is needed to reach the next item.
  const Outcome out = Pick(Numbered(4), [](auto& m) {
    m.PushKey(' ');  // item 1 on
    m.PushExtended(80);
    m.PushKey(' ');  // item 2 on
    m.PushKey(' ');  // and off again
    m.PushExtended(80);
    m.PushKey(' ');  // item 3 on
    m.PushKey(13);
  });
  const TextMemory& s = out.screen;
  // `toggled` is indexed from 0, so item 1 is toggled[0].
  EXPECT_TRUE(out.result.toggled[0]);
  EXPECT_FALSE(out.result.toggled[1]);
  EXPECT_TRUE(out.result.toggled[2]);
  EXPECT_FALSE(out.result.toggled[3]);
  // The three cells are the selection marker, the toggle mark and a blank. The selection has moved
  // on to item 3, so item 1 shows no marker.
  EXPECT_EQ(Cells(s, 34, 8, 3), std::string(" \xFB "));      // plain, marked
  EXPECT_EQ(Cells(s, 34, 9, 3), "   ");                      // unmarked again
  EXPECT_EQ(Cells(s, 34, 10, 3), std::string("\x10\xFB "));  // highlighted, marked
}

TEST(Picker, SwitchesAndHook) {
  // Toggling off: Space changes nothing.
  const Outcome no_toggle = Pick(
      Numbered(4),
      [](auto& m) {
        m.PushKey(' ');
        m.PushKey(13);
      },
      1, 1, [](PickerSettings& s) { s.toggleAllowed = false; });
  EXPECT_FALSE(no_toggle.result.toggled[0]);
  EXPECT_EQ(no_toggle.screen.At(35, 8).character, ' ');

  // Esc with escapeAllowed off is ignored; the right button then ends nothing either.
  const Outcome no_escape = Pick(
      Numbered(4),
      [](auto& m) {
        // Had Esc or the right button ended the call, Down would not have been read and the
        // selection would still be 1.
        m.PushKey(27);
        m.PushPress(platform::MouseButton::Right);
        m.PushRelease(platform::MouseButton::Right);
        m.PushExtended(80);
        m.PushKey(13);
      },
      1, 1, [](PickerSettings& s) { s.escapeAllowed = false; });
  EXPECT_EQ(no_escape.result.lastKey, k::kEnter);
  EXPECT_EQ(no_escape.result.selected, 2);

  const Outcome escape = Pick(Numbered(4), [](auto& m) {
    m.PushExtended(80);
    m.PushKey(27);
  });
  EXPECT_EQ(escape.result.lastKey, k::kEsc);
  // The selection is reported after Esc too, so it takes lastKey to tell a cancelled call from a
  // choice.
  EXPECT_EQ(escape.result.selected, 2);

  // The hook sees every key with the selection, may swallow a key (0) or replace it.
  std::vector<std::pair<int, int>> seen;
  const Outcome hooked = Pick(
      Numbered(4),
      [](auto& m) {
        m.PushExtended(80);  // swallowed
        m.PushKey('x');      // becomes Enter
      },
      1, 1,
      [&](PickerSettings& s) {
        // `seen` is captured by reference and must outlive the run. The key is recorded before it
        // is overwritten, so the list holds what was typed.
        s.hook = [&](screen::KeyCode& key, std::uint8_t selection) {
          seen.emplace_back(key, selection);
          // A key of 0 makes the picker do nothing; the 'x' turned into Enter ends the call.
          key = key == k::kDown ? 0 : k::kEnter;
        };
      });
  EXPECT_EQ(hooked.result.selected, 1);
  EXPECT_EQ(hooked.result.lastKey, k::kEnter);
  // Both calls report selection 1: the hook runs before the picker acts on a key, and the
  // swallowed Down never moved the selection.
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{k::kDown, 1}, {'x', 1}}));
}

TEST(Picker, SettingsPersistBetweenCallsAndMonochromeDefaults) {
  sim_test::SimSession session;
  session.machine.SetColourDisplay(false);
  // One Enter for each of the two picker calls.
  session.machine.PushKey(13);
  session.machine.PushKey(13);
  const std::vector<std::byte> items = Pack(Numbered(3));
  TextMemory second;
  session.RunBody([&](app::Program& program) {
    // The defaults are checked before the first call and before any setting is changed.
    const PickerSettings& s = program.picker.settings;
    EXPECT_EQ(s.borderForeground, 15);
    EXPECT_EQ(s.borderBackground, 0);
    EXPECT_EQ(s.itemBackground, 0);
    EXPECT_EQ(s.highlightBackground, 0);
    EXPECT_EQ(s.itemForeground, 7);
    program.picker.settings.column = 5;
    PickFromList(program.session, program.picker, items, kCapacity, 3, 1, 1);
    // Wipes the first box, so that the corner found at column 5 can only come from the second
    // call, for which the column was not set again.
    program.toolkit.ClearArea(1, 1, 80, 25, {7, 0});
    PickFromList(program.session, program.picker, items, kCapacity, 3, 1, 1);
    second = program.toolkit.text();
  });
  EXPECT_EQ(second.At(5, 7).character, 218) << second.Dump();
  EXPECT_EQ(second.At(5, 7).attribute, 15);
}

TEST(Picker, StringItemsAndOddRequestsStayOnScreen) {
  sim_test::SimSession session;
  session.machine.PushKey(13);
  session.machine.PushKey(13);
  // Here the items are plain strings: the call takes their number from the span, and the capacity
  // of 30 applies to each text.
  const std::vector<std::string> words = {"first", "Second", std::string(90, 'w')};
  PickerResult from_strings;
  PickerResult from_odd;
  session.RunBody([&](app::Program& program) {
    // The third word is cut to the capacity of 30.
    PickFromList(program.session, program.picker, std::span<const std::string>(words), 30, 2, 1);
    // Copied at once, because the next call puts its own result in the same place.
    from_strings = program.picker.result;
    // A selection beyond the count and a box pushed off the right edge.
    program.picker.settings.column = 79;
    const std::vector<std::byte> items = Pack(Numbered(3));
    // The call asks for item 9 and `top` 7 in a list of three; they are brought back to 3 and 1.
    PickFromList(program.session, program.picker, items, kCapacity, 3, 9, 7);
    from_odd = program.picker.result;
  });
  EXPECT_EQ(from_strings.selected, 2);
  EXPECT_EQ(from_odd.selected, 3);
  EXPECT_EQ(from_odd.top, 1);
}

}  // namespace
}  // namespace screen
