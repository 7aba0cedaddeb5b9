// Session test helpers: the whole reader (or a body) run on a sim machine, and the screen read
// back as rows, cells and attributes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/run_program.h"
#include "platform/sim/sim_machine.h"

namespace sim_test {

// One run of the program on its own sim machine. Script the machine, then Run or RunBody.
struct SimSession {
  platform::sim::SimMachine machine;
  std::size_t heapBytes = platform::kDefaultHeapBytes;
  // Set by the last run: the exit code, or nothing when the script ran out first (the screen
  // then shows the moment the program waited; exhaustedReason says why).
  std::optional<int> exitCode;
  std::string exhaustedReason;

  std::optional<int> Run(std::vector<std::string> args);
  std::optional<int> RunBody(std::vector<std::string> args,
                             const std::function<void(app::Program&)>& body);
  // Runs a body without any book: the book path is a file that is only a DOS stub.
  std::optional<int> RunBody(const std::function<void(app::Program&)>& body);
};

// The path RunBody(body) gives the program as its own file.
constexpr char kStubPath[] = "C:\\STUB.EXE";

std::string RowText(const platform::sim::SimMachine& machine, int row);  // code page 437
// The row without its trailing blanks.
std::string TrimmedRow(const platform::sim::SimMachine& machine, int row);
std::uint8_t AttrAt(platform::sim::SimMachine& machine, int column, int row);
std::uint8_t CharAt(platform::sim::SimMachine& machine, int column, int row);
// The 1-based row whose text contains `text`, or 0.
int FindRow(const platform::sim::SimMachine& machine, const std::string& text);
// A text padded with blanks to a whole screen row, as RowText returns it.
inline std::string Padded(std::string text) {
  text.resize(platform::kColumns, ' ');
  return text;
}

}  // namespace sim_test
