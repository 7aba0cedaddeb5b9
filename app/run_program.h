// The program's start and end: the run time and program context are built, the modules start in
// their fixed order, the body runs, and every end (orderly, run-time error, Ctrl-Break) goes
// through the exit chain and gives the console back in its start mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/machine.h"

namespace app {

// Whether the reader named the machine's code page, or the book's text may choose one; a page
// for the browser takes no setting, its code page is named when it is made (mkbook export).
enum class CodePageChoice : std::uint8_t { Named, Guessed, GuessedInPage };

// Runs the reader (RunBook) and returns the exit code. `consent` says whether the book's commands
// run: a book executable's do; the bare viewer asks the reader, or was told to allow them.
int RunProgram(platform::Machine& machine, std::vector<std::string> args,
               std::size_t heap_size_bytes = platform::kDefaultHeapBytes,
               exec::CommandConsent consent = exec::CommandConsent::Allowed,
               CodePageChoice code_page = CodePageChoice::Guessed);
// The same start and end around another body (the toolkit demo, tests).
int RunProgram(platform::Machine& machine, std::vector<std::string> args,
               const std::function<void(Program&)>& body,
               std::size_t heap_size_bytes = platform::kDefaultHeapBytes,
               exec::CommandConsent consent = exec::CommandConsent::Allowed,
               CodePageChoice code_page = CodePageChoice::Guessed);

}  // namespace app
