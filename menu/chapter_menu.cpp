// The chapter menu over the title screen, and the opening of one chapter: its entry and
// settings, its compressed text, its expanded lines, then the page viewer or its command.
#include "menu/chapter_menu.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>

#include "book/chapter_text.h"
#include "book/open_book.h"
#include "book/screen_font.h"
#include "exec/command_runner.h"
#include "menu/title_screen.h"
#include "screen/list_picker.h"
#include "viewer/page_viewer.h"

namespace menu {

namespace {

constexpr int kMenuSlot = 1;  // the title screen with the menu as the reader left it
constexpr std::size_t kTitleSlotBytes = book::kTitleCapacity + 1;
constexpr std::size_t kTitleListBytes = book::kMaxChapters * kTitleSlotBytes;  // 12,750
// Chapter n's title as a counted string in slot n of the list.
void FillTitleList(const book::BookState& book, std::byte* list, int chapters) {
  std::memset(list, 0, kTitleListBytes);
  for (int n = 1; n <= chapters; ++n) {
    const std::string title = book.TableEntry(n).title.substr(0, book::kTitleCapacity);
    std::byte* slot = list + static_cast<std::size_t>(n - 1) * kTitleSlotBytes;
    slot[0] = static_cast<std::byte>(title.size());
    std::memcpy(slot + 1, title.data(), title.size());
  }
}

bool LeavesMenu(screen::KeyCode key) {
  return key == screen::key::kEsc || key == screen::key::kRightButton;
}

// A chapter the whole-book search opened from the page of the open chapter, shown in its turn;
// then the open chapter is taken up again (entry, text, lines) for its page to go on as it was.
// The entry is copied first: opening the other chapter gives its buffer back.
void ShowMatchOverChapter(screen::Session& session, book::BookState& book,
                          viewer::BookmarkState& bookmarks, viewer::DictionaryState& dictionary,
                          screen::PickerState& picker, exec::CommandRunnerState& commands,
                          int chapter, const viewer::MatchPlace& place) {
  const std::uint8_t open = book.currentChapter;
  std::array<std::uint8_t, book::kEntryBytes> entry{};
  std::memcpy(entry.data(), book.currentEntryBuffer, entry.size());

  book.currentChapter = static_cast<std::uint8_t>(chapter);
  book::TakeCurrentEntry(session, book, chapter == open ? entry : book.TableEntryBytes(chapter));
  book::ReadChapterData(session, book, book.settings.dataOffset, book.settings.dataLength);
  ShowChapter(session, book, bookmarks, dictionary, picker, commands, &place);

  book.currentChapter = open;
  book::TakeCurrentEntry(session, book, entry);
  book::ReadChapterData(session, book, book.settings.dataOffset, book.settings.dataLength);
  book::TakeLineArray(session, book);
  book::ExpandText(book.text, book.compressed.Bytes(), book.current.codeTable);
  book::ReleaseChapterData(session, book);
}

}  // namespace

void RunChapterMenu(screen::Session& session, book::BookState& book,
                    viewer::BookmarkState& bookmarks, viewer::DictionaryState& dictionary,
                    screen::PickerState& picker, exec::CommandRunnerState& commands) {
  screen::Toolkit& toolkit = session.toolkit;
  ShowTitleScreen(session, book.header);
  toolkit.CursorOff();
  viewer::SetMenuLook(book.header, picker.settings);

  const int chapters = std::min<int>(book.chapterCount, book::kMaxChapters);
  std::byte* list = session.run_time.Allocate(kTitleListBytes);
  FillTitleList(book, list, chapters);

  std::uint8_t highlighted = 1;
  std::uint8_t top = 1;
  toolkit.SaveScreen(kMenuSlot);
  for (;;) {
    toolkit.RestoreScreen(kMenuSlot);
    toolkit.CursorOff();
    // Alt-F ends the menu's pick only: the lists that follow keep their own select keys.
    picker.settings.selectKeys.set(screen::key::kAltF);
    screen::PickFromList(session, picker, std::span<const std::byte>(list, kTitleListBytes),
                         book::kTitleCapacity, static_cast<std::uint8_t>(chapters), highlighted,
                         top);
    picker.settings.selectKeys.reset(screen::key::kAltF);
    const screen::PickerResult& result = picker.result;
    top = result.top;
    if (LeavesMenu(result.lastKey)) break;
    highlighted = result.selected;
    if (result.lastKey == screen::key::kAltF) {
      viewer::RunBookSearch(session, book, dictionary, commands,
                            {book.header.promptFg, book.header.promptBg},
                            [&](int chapter, const viewer::MatchPlace& place) {
                              book.currentChapter = static_cast<std::uint8_t>(chapter);
                              OpenChapter(session, book, bookmarks, dictionary, picker, commands,
                                          chapter, OpenPath::Menu, &place);
                            });
      continue;
    }
    book.currentChapter = highlighted;
    toolkit.SaveScreen(kMenuSlot);
    OpenChapter(session, book, bookmarks, dictionary, picker, commands, highlighted,
                OpenPath::Menu);
  }
  toolkit.DisposeScreen(kMenuSlot);
  session.run_time.Release(list, kTitleListBytes);
}

void OpenChapter(screen::Session& session, book::BookState& book, viewer::BookmarkState& bookmarks,
                 viewer::DictionaryState& dictionary, screen::PickerState& picker,
                 exec::CommandRunnerState& commands, int chapter, OpenPath path,
                 const viewer::MatchPlace* start_at) {
  if (chapter < 1 || chapter > book.chapterCount) return;
  book::TakeCurrentEntry(session, book, book.TableEntryBytes(chapter));
  const book::ChapterSettings& settings = book.settings;
  if (path == OpenPath::Direct) {
    // Without the menu the help box takes the chapter's status colours.
    book.header.helpFg = settings.statusFg;
    book.header.helpBg = settings.statusBg;
    book.currentChapter = static_cast<std::uint8_t>(chapter);
  }
  book::ReadChapterData(session, book, settings.dataOffset, settings.dataLength);
  ShowChapter(session, book, bookmarks, dictionary, picker, commands, start_at);
  book::ReleaseCurrentEntry(session, book);
}

void ShowChapter(screen::Session& session, book::BookState& book, viewer::BookmarkState& bookmarks,
                 viewer::DictionaryState& dictionary, screen::PickerState& picker,
                 exec::CommandRunnerState& commands, const viewer::MatchPlace* start_at) {
  book::TakeLineArray(session, book);
  book::ExpandText(book.text, book.compressed.Bytes(), book.current.codeTable);
  book::ReleaseChapterData(session, book);

  if (const std::optional<std::string> command = ChapterCommand(book.text.Line(1))) {
    book::ReleaseLineArray(session, book);
    exec::RunCommand(session, commands, *command);
    if (book.fontLoaded) book::ApplyScreenFont(session, book);
    return;
  }
  const viewer::OpenMatch open_match = [&](int chapter, const viewer::MatchPlace& place) {
    ShowMatchOverChapter(session, book, bookmarks, dictionary, picker, commands, chapter, place);
  };
  viewer::ViewChapter(session, book, bookmarks, dictionary, picker, commands, open_match, start_at);
  book::ReleaseLineArray(session, book);
}

}  // namespace menu
