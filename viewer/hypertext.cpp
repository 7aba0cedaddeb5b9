// The hypertext look-up: choosing a hyperword of the screen and presenting its definition.
#include "viewer/hypertext.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "book/chapter_text.h"
#include "book/screen_font.h"
#include "exec/command_runner.h"
#include "screen/list_picker.h"
#include "screen/message_bar.h"
#include "viewer/dictionary.h"

namespace viewer {
namespace {

// Looks up hyperwords in the book's dictionary and presents their definitions. RunHypertext loads
// the index, then either goes straight to the single word or loops between the picker and the
// chosen definition until the user leaves or a word is not found. ShowDefinition expands the
// stored text into fixed slots and either runs its command lines or hands the lines to a framed
// window. The index area must stay loaded throughout, since both the look-up and ShowDefinition
// read entries from it.
constexpr char kNotDefined[] = "That word is not defined.";
constexpr int kCommandSlot = 12;
constexpr int kWindowStyle = 2;  // double line, no shadow

// Shows entry `n` and puts the book's font back, whatever the definition did to the screen.
void PresentEntry(screen::Session& session, const book::BookState& book,
                  const DictionaryState& dictionary, exec::CommandRunnerState& commands, int n) {
  ShowDefinition(session, book, dictionary, commands, n);
  if (book.fontLoaded) book::ApplyScreenFont(session, book);
}

// Keeps the first of each set of equal words (case counts), moved up in their former order.
void RemoveDuplicates(ViewerState& state) {
  // The kept words fill slots 1 to `kept`, never ahead of the word being read, so the array is
  // compacted in place: A, B, A, C becomes A, B, C with a count of 3. Slot 0 is not used.
  int kept = 0;
  for (int i = 1; i <= state.hyperwordCount; ++i) {
    const auto first = state.hyperwords.begin() + 1;
    if (std::find(first, first + kept, state.hyperwords[i]) == first + kept) {
      state.hyperwords[++kept] = state.hyperwords[i];
    }
  }
  state.hyperwordCount = static_cast<std::uint8_t>(kept);
}

}  // namespace

void RunHypertext(screen::Session& session, const book::BookState& book,
                  DictionaryState& dictionary, screen::PickerState& picker,
                  exec::CommandRunnerState& commands, ViewerState& state) {
  // The count is cut to the array's limit before anything indexes hyperwords with it.
  state.hyperwordCount = std::min<std::uint8_t>(state.hyperwordCount, kMaxHyperwords);
  // Returning before the load means no index area is taken for a book without a dictionary or a
  // screen without hyperwords.
  if (book.dictionaryOffset == 0 || state.hyperwordCount == 0) return;
  LoadDictionaryIndex(session, book, dictionary);

  // One word needs no list. The count is taken before duplicates are removed, so one word
  // occurring twice still gets a list, with a single line.
  if (state.hyperwordCount == 1) {
    const int n = FindDictionaryWord(dictionary, state.hyperwords[1]);
    if (n == 0) {
      screen::ShowMessage(session.toolkit, kNotDefined);
    } else {
      PresentEntry(session, book, dictionary, commands, n);
    }
    return;
  }

  RemoveDuplicates(state);
  std::uint8_t selected = 1;
  std::uint8_t top = 1;
  for (;;) {
    screen::PickFromList(session, picker,
                         std::span<const std::string>(&state.hyperwords[1], state.hyperwordCount),
                         static_cast<std::uint8_t>(kMaxHyperword), selected, top);
    // Carried into the next round, so the list reopens at the word just read instead of at the
    // top.
    top = picker.result.top;
    selected = picker.result.selected;
    // Only the first list runs with the toggle setting the caller left; it is off for later rounds
    // and is not put back here.
    picker.settings.toggleAllowed = false;
    if (picker.result.lastKey == screen::key::kEsc ||
        picker.result.lastKey == screen::key::kRightButton) {
      return;
    }
    const int n = FindDictionaryWord(dictionary, state.hyperwords[selected]);
    if (n == 0) {
      screen::ShowMessage(session.toolkit, kNotDefined);
      return;
    }
    PresentEntry(session, book, dictionary, commands, n);
  }
}

void ShowDefinition(screen::Session& session, const book::BookState& book,
                    const DictionaryState& dictionary, exec::CommandRunnerState& commands,
                    int entry) {
  platform::RunTime& rt = session.run_time;
  const book::DictionaryEntry e = IndexEntry(dictionary, entry);
  std::byte* line_area = rt.Allocate(book::kDefinitionLineAreaBytes);
  std::byte* input_area = rt.Allocate(book::kDefinitionInputBytes);
  std::memset(line_area, 0, book::kDefinitionLineAreaBytes);
  std::memset(input_area, 0, book::kDefinitionInputBytes);

  // A definition longer than the input area is cut to it rather than overrunning it.
  const std::size_t length = std::min<std::size_t>(e.definitionLength, book::kDefinitionInputBytes);
  // definitionOffset counts from the start of the dictionary block, not of the file, so
  // BlockPosition has to convert it.
  rt.Seek(book.file, BlockPosition(session, book, e.definitionOffset));
  rt.ReadExact(book.file, input_area, length);
  book::ChapterText text(line_area, book::ChapterText::kDefinitionSlots);
  book::ExpandText(text, {reinterpret_cast<const std::uint8_t*>(input_area), length},
                   dictionary.header.definitionCodeTable);
  rt.Release(input_area, book::kDefinitionInputBytes);

  // lineCount governs, not the lines the stream held; the area has 19 slots.
  const int line_count = std::min<int>(e.lineCount, book::kMaxDefinitionLines);
  std::vector<std::string> lines(static_cast<std::size_t>(line_count));
  for (int i = 0; i < line_count; ++i) {
    // Slots past the stored lines read as the empty lines the zeroed area holds.
    const auto* slot = reinterpret_cast<const char*>(line_area) +
                       static_cast<std::size_t>(i) * book::ChapterText::kSlotBytes;
    // A slot is a length byte followed by its characters. The length is capped at kLineCapacity,
    // so a wrong byte cannot make the copy run past the slot's text.
    lines[static_cast<std::size_t>(i)].assign(
        slot + 1, std::min<std::size_t>(static_cast<std::uint8_t>(slot[0]),
                                        book::ChapterText::kLineCapacity));
  }

  // One command line is enough to make the whole definition a script: its other lines are then
  // neither shown nor run, and no window opens.
  if (std::any_of(lines.begin(), lines.end(), book::IsDefinitionCommandLine)) {
    screen::Toolkit& toolkit = session.toolkit;
    // Commands may write over the screen, so it is saved once before the first and restored after
    // the last. Slot 12 is used because slot 9 already holds the viewer's screen around the
    // look-up.
    toolkit.SaveScreen(kCommandSlot);
    for (const std::string& line : lines) {
      if (book::IsDefinitionCommandLine(line))
        RunDefinitionCommand(session, commands, line.substr(1));
    }
    toolkit.RestoreScreen(kCommandSlot);
    toolkit.DisposeScreen(kCommandSlot);
  } else {
    const book::DictionaryHeader& h = dictionary.header;
    ShowDefinitionWindow(session, lines, line_count, e.lineWidth, h.windowFg, h.windowBg);
  }
  rt.Release(line_area, book::kDefinitionLineAreaBytes);
}

WindowBox DefinitionWindowBox(int rows, int width) {
  WindowBox box;
  // The 3 columns leave room for the frame and a blank beside the text. Width 40 gives left 17 and
  // right 60, with text in columns 19 to 58. Width 76 would give -1, so left is held at 1 and
  // right becomes 80.
  box.left = std::max((80 - width) / 2 - 3, 1);
  box.right = std::min(box.left + width + 3, 80);
  // Five rows give top 9 and bottom 15, the text taking rows 10 to 14.
  box.top = (24 - rows) / 2;
  box.bottom = box.top + rows + 1;
  return box;
}

void ShowDefinitionWindow(screen::Session& session, std::span<const std::string> lines,
                          int line_count, int line_width, std::uint8_t fg, std::uint8_t bg) {
  const std::span<const std::string> shown =
      lines.first(static_cast<std::size_t>(std::clamp<int>(line_count, 0, lines.size())));
  // With nothing but single spaces there is still a window to close: one blank row.
  const int rows = std::max(ShownDefinitionRows(shown), 1);
  const WindowBox box = DefinitionWindowBox(rows, line_width);
  const screen::TextAttr attr{fg, bg};
  screen::Toolkit& toolkit = session.toolkit;
  toolkit.OpenBox(box.left, box.top, box.right, box.bottom, attr, kWindowStyle);
  // The second bound matters when `shown` is empty: rows is still 1, but there is no line to
  // write.
  for (int i = 1; i <= rows && i <= static_cast<int>(shown.size()); ++i) {
    toolkit.WriteAt(box.left + 2, box.top + i, attr, shown[static_cast<std::size_t>(i - 1)]);
  }
  screen::WaitKey(toolkit);
  toolkit.CloseBox();
}

void RunDefinitionCommand(screen::Session& session, exec::CommandRunnerState& commands,
                          const std::string& text) {
  bool reset_colours = false;
  // DefinitionCommand sets reset_colours while it builds the command, so the flag can be tested
  // only after this call.
  exec::RunCommand(session, commands, DefinitionCommand(text, reset_colours));
  if (reset_colours) session.run_time.RestoreStartAttribute();
  // A command may leave the cursor visible, so it is switched off after each one.
  session.toolkit.CursorOff();
}

}  // namespace viewer
