// The printer jobs: the status is tested once before anything is sent. A job that fails on the
// way is given up and its error shown in the message bar; the reader goes on reading, since a
// printer or a print queue failing costs no more than the job.
#include "print/printer_output.h"

#include <string>

#include "book/strip_marks.h"
#include "integrity/error_report.h"
#include "screen/message_bar.h"

namespace print {
namespace {

constexpr screen::TextAttr kBarColours{14, 4};
constexpr int kBarRow = 20, kBarLastColumn = 25;
constexpr char kJobEnd[] = "\f\r\n";

// 0, or the error that ended the job.
int SendText(screen::Session& session, const std::string& bytes) {
  return session.run_time.PrinterWrite(bytes.data(), bytes.size());
}

int SendLines(screen::Session& session, const book::ChapterText& text, int first, int last) {
  for (int line = first; line <= last; ++line) {
    if (const int error = SendText(session, book::StripMarks(text.Line(line)) + "\r\n")) {
      return error;
    }
  }
  return platform::dos::kOk;
}

int EndJob(screen::Session& session) {
  if (const int error = SendText(session, kJobEnd)) return error;
  return session.run_time.PrinterEndJob();
}

// A print command may have drawn on the terminal: the page is drawn again whole. A failed job
// is said in the bar; one stopped by an end request ends the reader, which says nothing more.
void Finish(screen::Session& session, int error) {
  session.machine.console().ReclaimTerminal();
  if (error != platform::dos::kOk && error != platform::Printer::kStopped) {
    screen::ShowMessage(session.toolkit, integrity::ErrorLine(error));
  }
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
  int error = SendLines(session, text, first, last);
  if (error == platform::dos::kOk) error = EndJob(session);
  Finish(session, error);
}

void PrintAll(screen::Session& session, const book::ChapterText& text,
              const book::ChapterSettings& settings) {
  if (!settings.printEnabled || !PrinterReady(session)) return;
  auto& toolkit = session.toolkit;
  toolkit.OpenBox(1, kBarRow, kBarLastColumn, kBarRow, kBarColours, 0);
  toolkit.WriteCentred(1, kBarLastColumn, kBarRow, kBarColours, "Printing.. ");
  session.machine.console().Present();  // keys are read only for a stop while the job is sent
  int error = SendLines(session, text, 1, text.lineCount);
  if (error == platform::dos::kOk) error = EndJob(session);
  toolkit.CloseBox();
  Finish(session, error);
}

}  // namespace print
