// What the terminal's machine and the window's machine share: drive C: on the POSIX file
// system, the process environment, child programs and the printer. Each adds its console and
// its video adapter.
#pragma once

#include "platform/machine.h"
#include "platform/posix/host_environment.h"
#include "platform/posix/host_file_system.h"
#include "platform/posix/host_printer.h"
#include "platform/posix/host_process.h"

namespace platform::posix {

class PosixMachine : public Machine {
 public:
  FileSystem& files() override { return files_; }
  Environment& environment() override { return environment_; }
  Process& process() override { return process_; }
  Printer& printer() override { return printer_; }

 protected:
  // The console is the derived machine's, made after this part: it is only kept here, for the
  // child programs, which get it handed over.
  explicit PosixMachine(Console& console) : process_(console, start_signals_) {}

 private:
  StartSignals start_signals_;  // first, before any console sets the reader's own handlers
  HostFileSystem files_;
  HostEnvironment environment_;
  HostProcess process_;
  HostPrinter printer_{environment_};
};

}  // namespace platform::posix
