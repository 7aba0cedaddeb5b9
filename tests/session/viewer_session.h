// Helpers for the page viewer's session tests: small books built in the test, the reader run on
// the sim machine until its script is used up, and the keys the viewer knows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "maker/book_source.h"
#include "platform/sim/sim_machine.h"
#include "support/sim_session.h"

namespace viewer_test {

constexpr char kBookPath[] = "C:\\BOOK.EXE";
constexpr char kBookmarkPath[] = "C:\\BOOK.BMK";

// Scan codes of the extended keys the viewer reads.
namespace scan {
constexpr std::uint8_t kF1 = 59, kHome = 71, kUp = 72, kPgUp = 73, kEnd = 79, kDown = 80,
                       kPgDn = 81, kAltP = 25, kAltD = 32;
}

// Attributes of the default book colours (foreground + 16 * background).
constexpr std::uint8_t kTextAttr = 15 + 16 * 1;      // white on blue
constexpr std::uint8_t kEmphasisAttr = 14 + 16 * 1;  // yellow on blue
constexpr std::uint8_t kHyperAttr = 0 + 16 * 3;      // black on cyan
constexpr std::uint8_t kStatusAttr = 0 + 16 * 7;     // black on light grey
constexpr std::uint8_t kMatchAttr = 14 + 16 * 4;     // yellow on red

// "Line 1", "Line 2", ...
inline std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("Line " + std::to_string(i));
  return lines;
}

inline maker::BookSource OneChapterBook(std::vector<std::string> lines) {
  maker::BookSource book;
  book.AddChapter("Only", std::move(lines));
  return book;
}

// A book of `chapters` chapters of `lines` numbered lines each.
inline maker::BookSource ChaptersBook(int chapters, int lines) {
  maker::BookSource book;
  book.titleLines[0] = "Test book";
  for (int c = 1; c <= chapters; ++c)
    book.AddChapter("Chapter " + std::to_string(c), NumberedLines(lines));
  return book;
}

inline void InstallBook(platform::sim::SimMachine& machine, const maker::BookSource& book,
                        const std::string& path = kBookPath) {
  machine.AddFile(path, maker::BuildBook(book, maker::MinimalDosStub()));
}

// Runs the reader; the exit code, or nothing when it was still waiting for input as the script
// ran out (the screen then shows that moment).
inline std::optional<int> RunReader(platform::sim::SimMachine& machine,
                                    std::vector<std::string> args = {kBookPath}) {
  try {
    return app::RunProgram(machine, std::move(args));
  } catch (const platform::sim::ScriptExhausted&) {
    return std::nullopt;
  }
}

inline void PushEnter(platform::sim::SimMachine& machine) { machine.PushKey(13); }

// G, the reply and Enter.
inline void GoToLine(platform::sim::SimMachine& machine, const std::string& reply) {
  machine.PushKey('G');
  machine.Type(reply);
  PushEnter(machine);
}

// F, the reply and Enter.
inline void Find(platform::sim::SimMachine& machine, const std::string& reply) {
  machine.PushKey('F');
  machine.Type(reply);
  PushEnter(machine);
}

using sim_test::Padded;

// The number shown as the top line of the window: row 1 holds "Line N".
inline int ShownTop(platform::sim::SimMachine& machine) {
  const std::string row = machine.RowText(1);
  if (row.rfind("Line ", 0) != 0) return 0;
  return std::stoi(row.substr(5));
}

// The line counter at column 7 of row 25, up to the first blank.
inline std::string ShownCounter(platform::sim::SimMachine& machine) {
  const std::string row = machine.RowText(25);
  return row.substr(6, row.find(' ', 6) - 6);
}

}  // namespace viewer_test
