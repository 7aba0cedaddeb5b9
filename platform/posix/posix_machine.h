// What the terminal's machine and the window's machine share: the settings, drive C: on the
// POSIX file system, child programs and the printer. Each adds its console and its video
// adapter.
#pragma once

#include <utility>

#include "platform/machine.h"
#include "platform/posix/host_file_system.h"
#include "platform/posix/host_printer.h"
#include "platform/posix/host_process.h"

namespace platform::posix {

class PosixMachine : public Machine {
 public:
  FileSystem& files() override { return files_; }
  const Settings& settings() override { return settings_; }
  Process& process() override { return process_; }
  Printer& printer() override { return printer_; }

 protected:
  // The console is the derived machine's, made after this part: it is only kept here, for the
  // child programs, which get it handed over.
  PosixMachine(Console& console, Settings settings)
      : settings_(std::move(settings)), process_(console, start_signals_, settings_) {
    MapLargeBlocksApart();
  }

 private:
  StartSignals start_signals_;  // first, before any console sets the reader's own handlers
  Settings settings_;
  HostFileSystem files_;
  HostProcess process_;
  HostPrinter printer_{settings_};
};

}  // namespace platform::posix
