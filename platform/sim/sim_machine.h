// A deterministic machine for tests: the sim console (screen, scripted input, fake clock), the
// sim drives and an environment, behind the one Machine interface the reader is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/sim/sim_console.h"
#include "platform/sim/sim_file_system.h"
#include "platform/sim/sim_printer.h"
#include "platform/sim/sim_process.h"

namespace platform::sim {

class SimMachine : public Machine {
 public:
  Console& console() override { return console_; }
  FileSystem& files() override { return files_; }
  const Settings& settings() override { return settings_; }
  VideoAdapter& video() override { return console_.video(); }
  Process& process() override { return process_; }
  Printer& printer() override { return printer_; }
  SimConsole& simConsole() { return console_; }
  SimVideoAdapter& simVideo() { return console_.video(); }
  SimFileSystem& simFiles() { return files_; }
  SimProcess& simProcess() { return process_; }
  SimPrinter& simPrinter() { return printer_; }

  // --- Scripted input -----------------------------------------------------------------------
  void PushKey(std::uint8_t character, std::uint8_t scan = 0);
  void PushExtended(std::uint8_t scan);
  void Type(const std::string& text);  // one key per character
  void PushMove(MouseDirection direction);
  void PushPress(MouseButton button);
  void PushRelease(MouseButton button);
  void PushClick(MouseButton button);  // press and release
  void PushPointer(int column, int row);  // the pointer seen over a cell (a drag with a button)
  void PushWait(int ms);
  void PushTerminate();
  void PushBreak();  // Ctrl-Break at this point of the script
  void BreakNow();   // Ctrl-Break pressed already

  // --- Settings -----------------------------------------------------------------------------
  void SetColourDisplay(bool colour);
  void SetMousePresent(bool present);
  // A setting read as start-up reads it; names in any case, as DOS keeps them upper-case.
  void SetEnv(const std::string& name, const std::string& value);

  // --- Files --------------------------------------------------------------------------------
  void AddFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
  void AddFile(const std::string& path, const std::string& bytes);
  std::vector<std::uint8_t> FileBytes(const std::string& path) const;  // empty when missing
  bool FileExists(const std::string& path) const;
  void FailNext(FileOp op, int dos_code);

  // --- Children the tests script (SimProcess::AddProgram) --------------------------------
  // Selects another drive and directory, as a CD or a drive letter typed in the shell does.
  SimProcess::Child ChildChangingDirectory(const std::string& path);
  // Sets the text mode again: the screen blank in grey on black, the cursor shown at the top.
  SimProcess::Child ChildResettingVideoMode();

  // --- Screen -------------------------------------------------------------------------------
  TextMemory& Text() { return console_.Text(); }
  std::string RowText(int row) const;  // code page 437 bytes
  std::string Dump() const;

 private:
  SimConsole console_;
  SimFileSystem files_;
  Settings settings_;
  SimProcess process_;
  SimPrinter printer_;
};

}  // namespace platform::sim
