// The program context: one plain record per module, owned here, so a test can run the whole
// reader many times in one process. Modules receive the context (or the records they need);
// nothing is global.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "book/book_state.h"
#include "menu/picker_settings.h"
#include "platform/machine.h"
#include "platform/run_time.h"
#include "screen/session.h"
#include "screen/toolkit.h"
#include "viewer/dictionary.h"
#include "viewer/viewer_globals.h"

namespace app {

// The start-up driver's own state.
struct DriverState {
  std::uint32_t BookDataOffset = 0;  // where the attached book data begins in the book file
  std::uint8_t CurrentChapter = 0;   // 1-based, indexes the bookmark table
  std::uint8_t StartChapter = 0;     // chapter number from the command line; 0 = none
  bool DirectOpen = false;
  bool FontLoaded = false;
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
  menu::PickerState picker;
  viewer::ViewerGlobals viewer;
  viewer::BookmarkState bookmarks;
  viewer::DictionaryState dictionary;

  const std::string& BookPath() const { return arguments.at(0); }
  std::string Argument1() const { return arguments.size() > 1 ? arguments[1] : std::string(); }
};

}  // namespace app
