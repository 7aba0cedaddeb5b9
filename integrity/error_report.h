// The run-time error report: the exit procedure that turns a run-time error or Ctrl-Break into a
// one-line message in the message bar, gives the screen back in its start mode and ends with
// exit code 1. An orderly end passes through it silently.
#pragma once

#include <cstddef>
#include <string>

#include "screen/session.h"

namespace integrity {

// The longest report the message bar is given; longer reports are cut.
constexpr std::size_t kReportLength = 60;

// Puts ReportAbnormalExit at the head of the run time's exit chain (once, at start).
void InstallErrorReporter(screen::Session& session);
// The text of a DOS, file-layer, critical or run-time error code.
std::string ErrorText(int code);
// "Error: CODE - TEXT", as the report and the failures the reader lives through name an error.
std::string ErrorLine(int code);
// The exit procedure: reports the end, or does nothing for an orderly one.
void ReportAbnormalExit(screen::Session& session);

}  // namespace integrity
