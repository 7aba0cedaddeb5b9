// The run-time error report: the texts of every error code and the exit procedure that shows
// an abnormal end in the message bar before the program ends with exit code 1.
#include "integrity/error_report.h"

#include <array>
#include <utility>

#include "screen/message_bar.h"

namespace integrity {
namespace {

// Turns an abnormal end of the program into one line of text. ErrorText looks a code up in this
// table, ErrorLine puts the number in front, and ReportAbnormalExit shows the result in the
// message bar or leaves it with the console, then halts. It runs from the run time's exit chain,
// where InstallErrorReporter puts it. The table has gaps, so a code is not its index.
constexpr std::array<std::pair<int, const char*>, 52> kErrorTexts{{
    {0, "OK"},
    {1, "Invalid function number"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "Access denied"},
    {6, "Invalid file handle"},
    {7, "Memory control blocks destroyed"},
    {8, "Not enough memory"},
    {9, "Invalid memory block address"},
    {10, "Invalid DOS environment"},
    {11, "Invalid format"},
    {12, "Invalid file access code"},
    {13, "Invalid access code"},
    {15, "Invalid Drive Specificiation"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {18, "No more files"},
    {100, "Disk read error (end of file?)"},
    {101, "Disk write error (full?)"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk is write protected"},
    {151, "Unknown unit"},
    {152, "Drive not Ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Invalid floating point operation"},
    {208, "Overlay manager not installed"},
    {209, "Overlay file read error"},
    {210, "Object not initialized"},
    {211, "Call to abstract method"},
    {212, "Stream registration error"},
    {213, "Collection index out of range"},
    {214, "Collection overflow error"},
}};

}  // namespace

std::string ErrorText(int code) {
  for (const auto& [known, text] : kErrorTexts) {
    if (known == code) return text;
  }
  // Codes in the table's gaps end here: 14 and 19, for example, give this text.
  return "Unknown Error Condition";
}

std::string ErrorLine(int code) {
  return "Error: " + screen::NumberText(code) + " - " + ErrorText(code);
}

void InstallErrorReporter(screen::Session& session) {
  // The procedure holds a reference to the session, so the session must still exist when the exit
  // chain runs.
  session.run_time.AddExitProcedure([&session] { ReportAbnormalExit(session); });
}

void ReportAbnormalExit(screen::Session& session) {
  platform::RunTime& run_time = session.run_time;
  if (run_time.endReported()) return;
  // Exit code 0 counts as orderly only without an error address; with one, the end is still
  // reported.
  if (run_time.exitCode() == 0 && !run_time.errorAddress()) return;

  const int code = run_time.exitCode() & 0xffff;
  std::string report = "Abnormal exit: - ";
  if (code == platform::rte::kBreakExitCode) {
    report += "BREAK Key pressed.";
  } else {
    report += ErrorLine(code);
  }
  // The opening words take 17 characters and leave 43. The line for code 100 fits exactly; the one
  // for code 207 needs 45, so its last two letters are cut.
  if (report.size() > kReportLength) report.resize(kReportLength);

  // Behind a notice that hides the screen the bar could not be read, nor the key it waits for
  // pressed: the report is printed once the terminal is back.
  if (session.machine.console().KeepEndMessage(report)) run_time.Halt(1);
  // The bar waits for a key, so the cursor and the start mode come back only after the report has
  // been read.
  screen::ShowMessage(session.toolkit, report);
  session.toolkit.CursorOn();
  session.toolkit.RestoreStartMode();
  run_time.Halt(1);
}

}  // namespace integrity
