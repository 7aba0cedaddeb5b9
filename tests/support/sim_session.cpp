// Session test helpers: runs and screen reading.
#include "support/sim_session.h"

#include "app/run_book.h"
#include "maker/dos_stub.h"

namespace sim_test {

// Runs the program on the session's machine and reads its screen back for the tests. The overloads
// of RunBody and Run all end in the one that calls RunProgram, which leaves either an exit code or
// the reason the script ran out.
std::optional<int> SimSession::Run(std::vector<std::string> args) {
  return RunBody(std::move(args), app::RunBook);
}

std::optional<int> SimSession::RunBody(std::vector<std::string> args,
                                       const std::function<void(app::Program&)>& body) {
  // Clears the previous run's result, so a run that ends in an exception can't show an old exit
  // code.
  exitCode.reset();
  exhaustedReason.clear();
  try {
    exitCode = app::RunProgram(machine, std::move(args), body, heapBytes);
  } catch (const platform::sim::ScriptExhausted& exhausted) {
    exhaustedReason = exhausted.what();
  }
  return exitCode;
}

std::optional<int> SimSession::RunBody(const std::function<void(app::Program&)>& body) {
  // A file already at this path is kept, whether a test put it there or an earlier run did.
  if (!machine.FileExists(kStubPath)) machine.AddFile(kStubPath, maker::MinimalDosStub());
  return RunBody({kStubPath}, body);
}

std::string RowText(const platform::sim::SimMachine& machine, int row) {
  return machine.RowText(row);
}

std::string TrimmedRow(const platform::sim::SimMachine& machine, int row) {
  std::string text = machine.RowText(row);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::uint8_t AttrAt(platform::sim::SimMachine& machine, int column, int row) {
  return machine.Text().At(column, row).attribute;
}

std::uint8_t CharAt(platform::sim::SimMachine& machine, int column, int row) {
  return machine.Text().At(column, row).character;
}

int FindRow(const platform::sim::SimMachine& machine, const std::string& text) {
  for (int row = 1; row <= platform::kRows; ++row) {
    if (machine.RowText(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

}  // namespace sim_test
