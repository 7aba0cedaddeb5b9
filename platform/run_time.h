// The run time shared by host and sim: heap, checked file operations, the exit-procedure chain,
// program end and run-time errors, Ctrl-Break, and the console's colours, clearing and line input.
// A failed checked operation raises the run-time error with its code; the error unwinds to the
// end of the program (RunProgram), where the exit procedures run newest first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/heap.h"
#include "platform/machine.h"

namespace platform {

// Thrown to end the program: by Halt (exit code), RunError (code and error address) and the
// Ctrl-Break check (255). Only RunProgram catches it.
struct ProgramEnd {
  int exitCode = 0;
  bool errorAddress = false;
  bool reported = false;   // the reader was already told why (HaltReported)
  bool immediate = false;  // EndAtOnce: no exit procedure runs
};

// Run-time error codes of the file layer and the run time itself.
namespace rte {
constexpr int kReadPastEnd = 100;  // "Disk read error (end of file?)": a short read
constexpr int kWriteFailure = 101;
constexpr int kFileNotOpen = 103;
constexpr int kHeapOverflow = 203;
constexpr int kInvalidPointer = 204;  // a block given back that was not taken
constexpr int kBreakExitCode = 255;
}  // namespace rte

class RunTime {
 public:
  RunTime(Machine& machine, std::size_t heap_size_bytes);

  Machine& machine() { return machine_; }
  Heap& heap() { return heap_; }

  // --- Program end and the exit chain -------------------------------------------------------
  [[noreturn]] void Halt(int exit_code);
  [[noreturn]] void RunError(int code);
  // Ends with a failure code after the program has told the reader why (a refused book): the
  // error report stays silent.
  [[noreturn]] void HaltReported(int exit_code);
  bool endReported() const { return end_reported_; }
  // Ends at once with the exit code, past the exit chain: for a program whose memory could not
  // be made whole again, where no exit procedure can be trusted to run.
  [[noreturn]] void EndAtOnce(int exit_code);
  using ExitProcedure = std::function<void()>;
  // Installs a procedure at the head of the chain; it runs at every end, newest first.
  void AddExitProcedure(ExitProcedure procedure);
  // Called by RunProgram after the program ended: runs the chain until it is empty or a procedure
  // ends the program itself (which then stops the chain). Returns the final exit code.
  int RunExitChain(const ProgramEnd& end);
  int exitCode() const { return exit_code_; }
  bool errorAddress() const { return error_address_; }

  // --- Heap with the run-time check ---------------------------------------------------------
  std::byte* Allocate(std::size_t size_bytes);  // error 203 when it cannot be met
  void Release(std::byte* block, std::size_t size_bytes);

  // --- Checked files ------------------------------------------------------------------------
  FileHandle OpenFile(const std::string& path, OpenMode mode);
  FileHandle CreateFile(const std::string& path);
  FileHandle ReplaceFile(const std::string& path);  // an existing file, never through a link
  // Reads exactly count bytes; fewer is error 100.
  void ReadExact(FileHandle file, void* buffer, std::size_t count);
  // Reads up to count bytes and returns how many were read (a short block is not an error).
  std::size_t ReadSome(FileHandle file, void* buffer, std::size_t count);
  void WriteAll(FileHandle file, const void* data, std::size_t count);  // short write: 101
  void Seek(FileHandle file, std::uint32_t position);
  std::uint32_t FileSize(FileHandle file);
  void CloseFile(FileHandle file);
  void EraseFile(const std::string& path);
  void RenameFile(const std::string& from, const std::string& to);

  // --- Printer jobs -------------------------------------------------------------------------
  // 0, or the device's error (160 when it gave none) for a failed or short write or a job the
  // printer did not take; the job is then given up and the reader goes on. Ctrl-Break while the
  // printer is waited for gives the job up and ends through the break; an end request gives it
  // up and answers Printer::kStopped, and the reader ends as it was told.
  int PrinterWrite(const void* data, std::size_t count);
  int PrinterEndJob();

  // --- Console ------------------------------------------------------------------------------
  // Ctrl-Break is acted on at the next key read or console output: flush, echo "^C" and a line
  // end at the cursor, end with exit code 255. Once the program is ending (the exit chain runs)
  // it is dropped, so the end has one report and its own exit code.
  void CheckBreak();
  void SetTextAttribute(std::uint8_t attribute) { text_attribute_ = attribute; }
  std::uint8_t TextAttribute() const { return text_attribute_; }
  std::uint8_t StartTextAttribute() const { return start_text_attribute_; }
  void RestoreStartAttribute() { text_attribute_ = start_text_attribute_; }
  // Fills the whole screen with blanks in the console colours and homes the cursor.
  void ClearScreen();
  // Writes text at the cursor in the console colours and moves the cursor, as console output does.
  void Write(const std::string& text);
  // One line of console input echoed at the cursor in the console colours; ends at Enter.
  // Backspace removes the last character; Esc clears the line typed so far. At most max_length
  // characters (255 unless less is asked for): further ones are not taken, nor echoed.
  std::string ReadLine(std::size_t max_length = 255);

 private:
  void Put(const std::string& text);  // console output without the break check
  int PrinterResult(int error);       // a failed or stopped job given up
  void NextRow();
  void EraseLastTyped();

  Machine& machine_;
  Heap heap_;
  std::vector<ExitProcedure> exit_chain_;  // back() is the head
  int exit_code_ = 0;
  bool error_address_ = false;
  bool end_reported_ = false;
  bool ending_ = false;  // the exit chain runs: a Ctrl-Break then ends nothing more
  std::uint8_t start_text_attribute_ = 0x07;
  std::uint8_t text_attribute_ = 0x07;
};

}  // namespace platform
