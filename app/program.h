// The program context: one plain record per module, owned here, so a test can run the whole
// reader many times in one process. Modules below app/ receive the session and the records they
// read or write, never this context; nothing is global.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_state.h"
#include "exec/exec_state.h"
#include "platform/machine.h"
#include "platform/run_time.h"
#include "screen/picker_settings.h"
#include "screen/session.h"
#include "screen/toolkit.h"
#include "viewer/bookmarks.h"
#include "viewer/dictionary.h"

namespace app {

// The start-up driver's own state: the chapter the command line names.
struct DriverState {
  std::uint8_t StartChapter = 0;  // 0 = none
  bool DirectOpen = false;
  bool GuessCodePage = true;  // no code page named: the book's text may choose one
  // How the reader has a guessed code page otherwise, as the guess's message says it.
  std::string_view CodePageOtherwise = "EBOOK_CODEPAGE=437 shows it in 437";
};

struct Program {
  Program(platform::Machine& machine_in, platform::RunTime& run_time_in,
          std::vector<std::string> arguments_in)
      : machine(machine_in),
        run_time(run_time_in),
        toolkit(machine_in, run_time_in),
        arguments(std::move(arguments_in)) {}

  platform::Machine& machine;
  platform::RunTime& run_time;
  screen::Toolkit toolkit;
  // arguments[0] is the path of the book file (the program's own file, or BOOKFILE for the bare
  // viewer); arguments[1], when present, the chapter number.
  std::vector<std::string> arguments;
  screen::Session session{machine, run_time, toolkit};

  DriverState driver;
  book::BookState book;
  screen::PickerState picker;
  exec::ExecutorState executor;
  exec::CommandRunnerState commands;
  viewer::BookmarkState bookmarks;
  viewer::DictionaryState dictionary;

  const std::string& BookPath() const { return arguments.at(0); }
  std::string Argument1() const { return arguments.size() > 1 ? arguments[1] : std::string(); }
};

}  // namespace app
