// The chapter menu over the title screen, and the opening of one chapter: its entry and
// settings, its compressed text, its expanded lines, then the page viewer or its command.
#include "menu/chapter_menu.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "app/program.h"
#include "book/chapter_text.h"
#include "book/open_book.h"
#include "menu/list_picker.h"
#include "menu/title_screen.h"
#include "viewer/page_viewer.h"

namespace menu {

namespace {

constexpr int kMenuSlot = 1;  // the title screen with the menu as the reader left it
constexpr std::uint8_t kDefaultMenuRow = 8;
constexpr std::size_t kTitleSlotBytes = book::kTitleCapacity + 1;
constexpr std::size_t kTitleListBytes = book::kMaxChapters * kTitleSlotBytes;  // 12,750
constexpr std::size_t kCommandLineCapacity = 70;

void SetMenuLook(app::Program& program) {
  const book::BookHeader& h = program.book.header;
  PickerSettings& s = program.picker.settings;
  s.column = h.menuLeft;
  s.row = h.menuTop != 0 ? h.menuTop : kDefaultMenuRow;
  s.borderStyle = h.menuBoxStyle;
  s.borderForeground = h.menuBoxFg;
  s.borderBackground = h.menuBoxBg;
  s.itemForeground = h.menuItemFg;
  s.itemBackground = h.menuItemBg;
  s.highlightForeground = h.menuSelectFg;
  s.highlightBackground = h.menuSelectBg;
  s.initialForeground = h.menuLetterFg;
  s.toggleAllowed = false;
}

// Chapter n's title as a counted string in slot n of the list.
void FillTitleList(app::Program& program, std::byte* list, int chapters) {
  std::memset(list, 0, kTitleListBytes);
  for (int n = 1; n <= chapters; ++n) {
    const std::string title = program.book.TableEntry(n).title.substr(0, book::kTitleCapacity);
    std::byte* slot = list + static_cast<std::size_t>(n - 1) * kTitleSlotBytes;
    slot[0] = static_cast<std::byte>(title.size());
    std::memcpy(slot + 1, title.data(), title.size());
  }
}

bool LeavesMenu(screen::KeyCode key) {
  return key == screen::key::kEsc || key == screen::key::kRightButton;
}

}  // namespace

std::optional<std::string> ChapterCommand(std::string_view first_line) {
  if (first_line.empty() || first_line.front() != '#') return std::nullopt;
  // The "#" and the character after it are not part of the command.
  if (first_line.size() <= 2) return std::string();
  return std::string(first_line.substr(2, kCommandLineCapacity));
}

void RunChapterMenu(app::Program& program) {
  if (program.driver.DirectOpen) {
    OpenChapter(program, program.driver.StartChapter, OpenPath::Direct);
    return;
  }
  screen::Toolkit& toolkit = program.toolkit;
  ShowTitleScreen(program);
  toolkit.CursorOff();
  SetMenuLook(program);

  const int chapters = std::min<int>(program.book.chapterCount, book::kMaxChapters);
  std::byte* list = program.run_time.Allocate(kTitleListBytes);
  FillTitleList(program, list, chapters);

  std::uint8_t highlighted = 1;
  std::uint8_t top = 1;
  toolkit.SaveScreen(kMenuSlot);
  for (;;) {
    toolkit.RestoreScreen(kMenuSlot);
    toolkit.CursorOff();
    PickFromList(program, std::span<const std::byte>(list, kTitleListBytes), book::kTitleCapacity,
                 static_cast<std::uint8_t>(chapters), highlighted, top);
    const PickerResult& result = program.picker.result;
    top = result.top;
    if (LeavesMenu(result.lastKey)) break;
    highlighted = result.selected;
    program.driver.CurrentChapter = highlighted;
    toolkit.SaveScreen(kMenuSlot);
    OpenChapter(program, highlighted, OpenPath::Menu);
  }
  toolkit.DisposeScreen(kMenuSlot);
  program.run_time.Release(list, kTitleListBytes);
}

void OpenChapter(app::Program& program, int chapter, OpenPath path) {
  if (chapter < 1 || chapter > program.book.chapterCount) return;
  book::TakeCurrentEntry(program, program.book.TableEntryBytes(chapter));
  const book::ChapterSettings& settings = program.book.settings;
  if (path == OpenPath::Direct) {
    // Without the menu the help box takes the chapter's status colours.
    program.book.header.helpFg = settings.statusFg;
    program.book.header.helpBg = settings.statusBg;
    program.driver.CurrentChapter = static_cast<std::uint8_t>(chapter);
  }
  book::ReadChapterData(program, settings.dataOffset, settings.dataLength);
  ShowChapter(program);
  book::ReleaseCurrentEntry(program);
}

void ShowChapter(app::Program& program) {
  book::TakeLineArray(program);
  book::ExpandText(program.book.text, program.book.compressed.Bytes(),
                   program.book.current.codeTable);
  book::ReleaseChapterData(program);

  if (ChapterCommand(program.book.text.Line(1))) {
    book::ReleaseLineArray(program);
    // RunCommand with the chapter's command line goes here, then ApplyScreenFont if FontLoaded.
    return;
  }
  viewer::ViewChapter(program);
  book::ReleaseLineArray(program);
}

}  // namespace menu
