// The main driver: the fixed start-up sequence, the reading mode, the fixed shutdown.
#include "app/run_book.h"

#include <charconv>
#include <optional>

#include "app/program.h"
#include "book/code_page_guess.h"
#include "book/open_book.h"
#include "book/screen_font.h"
#include "exec/command_runner.h"
#include "integrity/self_check.h"
#include "menu/chapter_menu.h"
#include "screen/message_bar.h"
#include "viewer/bookmarks.h"

namespace app {

namespace {

// Argument 1 as a chapter number: decimal digits only, so a sign, blanks or letters never open a
// chapter, and a number too big for a chapter is never wrapped into one.
std::optional<int> ChapterArgument(const std::string& argument) {
  int value = 0;
  const char* end = argument.data() + argument.size();
  const auto [stop, error] = std::from_chars(argument.data(), end, value);
  if (argument.empty() || argument.front() == '-' || error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return value;
}

// With no code page named, a book whose text is clearly in another code page than 437 is shown
// in it, and the reader is told once how to have it otherwise.
void ApplyCodePageGuess(screen::Session& session, book::BookState& book,
                        std::string_view otherwise) {
  const book::CodePageGuess guess = book::GuessCodePage(book::SampleBookBytes(session, book));
  if (!guess.confident) return;
  session.machine.SetCodePage(*guess.page);
  const std::string number = std::to_string(guess.page->number());
  screen::ShowMessage(session.toolkit, "Shown in code page " + number + " (" +
                                           std::string(guess.page->language()) + "); " +
                                           std::string(otherwise));
}

}  // namespace

void RunBook(Program& program) {
  screen::Session& session = program.session;
  screen::Toolkit& toolkit = program.toolkit;
  platform::RunTime& rt = program.run_time;
  DriverState& driver = program.driver;
  book::BookState& book = program.book;

  toolkit.CursorOff();
  const integrity::SelfCheckFigures figures = integrity::VerifySelf(session, program.BookPath());
  if (rt.heap().LargestFreeBlock() < kMinimumFreeBlockBytes) {
    screen::ShowMessage(toolkit, "Insufficient Memory to Execute");
    toolkit.CursorOn();
    rt.ClearScreen();
    rt.Halt(0);
  }
  book.fontLoaded = false;
  viewer::LoadBookmarks(session, program.bookmarks,
                        {program.BookPath(), figures.fileSize, figures.storedSum});
  book::OpenBook(session, book, program.BookPath());
  if (driver.GuessCodePage) ApplyCodePageGuess(session, book, driver.CodePageOtherwise);
  // Any argument at all, even one that opens no chapter, leaves the start command out.
  if (!book.header.startCommand.empty() && program.Argument1().empty()) {
    exec::RunCommand(session, program.commands, book.header.startCommand);
  }
  if (book.fontOffset != 0) book::LoadScreenFont(session, book);
  driver.StartChapter = 0;

  if (book.chapterCount == 1) {
    book.currentChapter = 1;
    menu::ShowChapter(session, book, program.bookmarks, program.dictionary, program.picker,
                      program.commands);
    book::ReleaseCurrentEntry(session, book);
  } else {
    const std::string argument = program.Argument1();
    if (!argument.empty()) {
      driver.DirectOpen = false;
      const std::optional<int> chapter = ChapterArgument(argument);
      if (chapter && *chapter >= 1 && *chapter <= book.chapterCount) {
        driver.StartChapter = static_cast<std::uint8_t>(*chapter);
        driver.DirectOpen = true;
      }
    }
    if (driver.DirectOpen) {
      menu::OpenChapter(session, book, program.bookmarks, program.dictionary, program.picker,
                        program.commands, driver.StartChapter, menu::OpenPath::Direct);
    } else {
      menu::RunChapterMenu(session, book, program.bookmarks, program.dictionary, program.picker,
                           program.commands);
    }
  }

  book::CloseBook(session, book);
  viewer::ReleaseBookmarks(session, program.bookmarks);
  if (book.fontLoaded) book::ReleaseScreenFont(session, book);
  if (!book.header.exitCommand.empty()) {
    exec::RunCommand(session, program.commands, book.header.exitCommand);
  }
  toolkit.RestoreStartMode();
}

}  // namespace app
