// Start-up and the end of every run: modules start in their fixed order, the body runs, and
// whatever way the program ends, the exit chain runs and the console is given back.
#include "app/run_program.h"

#include <string>

#include "app/run_book.h"
#include "book/open_book.h"
#include "exec/command_runner.h"
#include "exec/swap_executor.h"
#include "integrity/error_report.h"
#include "platform/run_time.h"
#include "print/printer_output.h"
#include "screen/picker_settings.h"

namespace app {

int RunProgram(platform::Machine& machine, std::vector<std::string> args,
               std::size_t heap_size_bytes, exec::CommandConsent consent,
               CodePageChoice code_page) {
  return RunProgram(machine, std::move(args), RunBook, heap_size_bytes, consent, code_page);
}

int RunProgram(platform::Machine& machine, std::vector<std::string> args,
               const std::function<void(Program&)>& body, std::size_t heap_size_bytes,
               exec::CommandConsent consent, CodePageChoice code_page) {
  if (args.empty()) args.emplace_back();  // the book path is always there, even if empty
  platform::RunTime run_time(machine, heap_size_bytes);
  platform::ProgramEnd end;
  int exit_code = 0;
  try {
    Program program(machine, run_time, std::move(args));  // the toolkit starts first
    try {
      integrity::InstallErrorReporter(program.session);
      print::OpenPrinterChannel(program.session);
      screen::InitPickerSettings(program.session, program.picker);
      exec::StartSwapExecutor(program.session, program.executor);
      exec::BindSwapHooks(program.commands.hooks, program.session, program.executor);
      program.commands.consent = consent;
      program.driver.GuessCodePage = code_page != CodePageChoice::Named;
      if (code_page == CodePageChoice::GuessedInPage) {
        program.driver.CodePageOtherwise = "export --codepage 437 for 437";
      }
      book::FindBookDataOffset(program.session, program.book, program.BookPath());
      body(program);
      run_time.Halt(0);
    } catch (const platform::ProgramEnd& caught) {
      end = caught;
    }
    exit_code = run_time.RunExitChain(end);
    // An error no exit procedure explained gets the run time's own line.
    if (run_time.errorAddress()) {
      run_time.RestoreStartAttribute();
      run_time.Write("Runtime error " + std::to_string(exit_code) + ".\r\n");
    }
  } catch (const platform::ProgramEnd& late) {
    exit_code = late.exitCode;  // a Ctrl-Break during that last line
  } catch (...) {
    machine.console().RestoreStartMode();
    throw;
  }
  machine.console().RestoreStartMode();
  return exit_code;
}

}  // namespace app
