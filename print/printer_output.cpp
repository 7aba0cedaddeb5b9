// The printer jobs: the status is tested once before anything is sent, and every write goes
// through the run time's check, so a device error ends the program through the error report.
#include "print/printer_output.h"

#include <string>

#include "book/strip_marks.h"
#include "screen/message_bar.h"

namespace print {
namespace {

constexpr screen::TextAttr kBarColours{14, 4};
constexpr int kBarRow = 20, kBarLastColumn = 25;
constexpr char kJobEnd[] = "\f\r\n";

void SendText(screen::Session& session, const std::string& bytes) {
  session.run_time.PrinterWrite(bytes.data(), bytes.size());
}

void SendLines(screen::Session& session, const book::ChapterText& text, int first, int last) {
  for (int line = first; line <= last; ++line) {
    SendText(session, book::StripMarks(text.Line(line)) + "\r\n");
  }
}

void EndJob(screen::Session& session) {
  SendText(session, kJobEnd);
  session.run_time.PrinterEndJob();
}

// False, after telling the reader, when nothing may be sent.
bool PrinterReady(screen::Session& session) {
  if (session.toolkit.PrinterReady()) return true;
  screen::ShowMessage(session.toolkit, "Printer not ready");
  return false;
}

}  // namespace

void OpenPrinterChannel(screen::Session& session) { session.machine.printer().Open(); }

void PrintScreen(screen::Session& session, const book::ChapterText& text,
                 const book::ChapterSettings& settings, int first, int last) {
  if (!settings.printEnabled || !PrinterReady(session)) return;
  SendLines(session, text, first, last);
  EndJob(session);
}

void PrintAll(screen::Session& session, const book::ChapterText& text,
              const book::ChapterSettings& settings) {
  if (!settings.printEnabled || !PrinterReady(session)) return;
  auto& toolkit = session.toolkit;
  toolkit.OpenBox(1, kBarRow, kBarLastColumn, kBarRow, kBarColours, 0);
  toolkit.WriteCentred(1, kBarLastColumn, kBarRow, kBarColours, "Printing.. ");
  session.machine.console().Present();  // nothing waits for input while the job is sent
  SendLines(session, text, 1, text.lineCount);
  toolkit.CloseBox();
  EndJob(session);
}

}  // namespace print
