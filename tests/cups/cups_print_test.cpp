// Printing through a real print spooler, the test's own CUPS server (started by the cups_server
// fixture): the reader in a real terminal prints with P and Alt-P through libcups to a named
// destination and to the default one, and through lp to the PDF printer; the test reads back
// what the spooler received (kept job files: the exact lines, CR LF and the form feed), how each
// job is typed, and how many pages the PDF printer made. No default destination, a stopped
// queue and one rejecting jobs are "Printer not ready", and the reader goes on.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "maker/book_source.h"
#include "maker/dos_stub.h"
#include "platform/posix/host_printer.h"
#include "platform/settings.h"
#include "terminal/pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using terminal_test::PtyOptions;
using terminal_test::PtyTerminal;

constexpr int kChapterLines = 120;
constexpr char kAltP[] = "\x1bp";
constexpr char kPageDown[] = "\x1b[6~";
constexpr char kPostScriptLine[] = "%!PS-Adobe-3.0";

std::string FileText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs a command and returns its standard output.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// Polls until the condition holds or the seconds pass.
template <class Condition>
bool WaitUntil(Condition condition, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// The chapter as stored (code page 437, with the book's marks) and as the printer gets it. The
// second chapter begins as a PostScript program does.
std::vector<std::string> ChapterLines() {
  std::vector<std::string> lines = {"see |Apple| now", "a~|b`c", "Caf\x82 \xC4\xC4 `bold`"};
  for (int i = static_cast<int>(lines.size()) + 1; i <= kChapterLines; ++i)
    lines.push_back("Line " + std::to_string(i));
  return lines;
}
std::vector<std::string> PostScriptLikeLines() {
  std::vector<std::string> lines = ChapterLines();
  lines[0] = kPostScriptLine;
  return lines;
}

std::string PrintedLines(int first, int last) {
  const std::vector<std::string> printed = {"see Apple now", "a|b`c",
                                            "Caf\u00e9 \u2500\u2500 bold"};
  std::string out;
  for (int i = first; i <= last; ++i) {
    out += i <= 3 ? printed[i - 1] : "Line " + std::to_string(i);
    out += "\r\n";
  }
  return out;
}

// A job as the server tells it.
struct Job {
  int id = 0;
  std::string format;  // document-format
  int state = 0;       // job-state: 9 completed
};

class CupsPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* state = std::getenv("EBOOK_CUPS_STATE");
    ASSERT_NE(state, nullptr) << "EBOOK_CUPS_STATE is not set: run this test through ctest, "
                                 "whose cups_server fixture starts the test's CUPS server";
    server_ = TrimmedLine(FileText(state));
    ASSERT_FALSE(server_.empty())
        << "the test's CUPS server is not running (" << state
        << " is missing or empty): its start, the test cups_server_start, failed or did not run";
    ASSERT_TRUE(fs::exists(server_ / "cups.sock")) << "no CUPS socket in " << server_;
    socket_ = (server_ / "cups.sock").string();
    // The host printer tested in this process finds the server as the reader does.
    ::setenv("CUPS_SERVER", socket_.c_str(), 1);
    // The reader finds its destination as CUPS's own tools do: no caller's choice may leak in.
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");

    const std::string test_name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ =
        fs::temp_directory_path() / ("cups-print-" + std::to_string(::getpid()) + "-" + test_name);
    fs::create_directories(dir_);
    title_ = "ebook-print-test-" + std::to_string(::getpid());
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    pdf_dir_ = fs::path(user->pw_dir) / "PDF";  // cups-pdf's "Out ${HOME}/PDF"
    WriteBook(book_path(), ChapterLines());
  }
  void TearDown() override {
    std::error_code ignored;
    for (const fs::path& pdf : Pdfs()) fs::remove(pdf, ignored);
    for (const std::string& queue : queues_) Admin("lpadmin -x " + queue);
    fs::remove_all(dir_, ignored);
  }

  static std::string TrimmedLine(std::string text) {
    text.erase(text.find_last_not_of(" \n\r") + 1);
    return text;
  }
  static void WriteBook(const std::string& path, const std::vector<std::string>& lines) {
    maker::BookSource book;
    book.AddChapter("Printing", lines).printEnabled = true;
    const auto bytes = maker::BuildBook(book, maker::MinimalDosStub());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::string book_path() const { return (dir_ / "book.exe").string(); }
  // The kept bytes of job n of this server.
  fs::path JobFile(int job) const {
    char name[32];
    std::snprintf(name, sizeof name, "d%05d-001", job);
    return server_ / "spool" / name;
  }
  // The PDFs cups-pdf made of this test's jobs: named after the job title, ending in the job id.
  std::vector<fs::path> Pdfs() const {
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(pdf_dir_, ignored)) {
      if (entry.path().filename().string().rfind(title_, 0) == 0) found.push_back(entry.path());
    }
    return found;
  }
  fs::path PdfOfJob(int job) const {
    const std::string ending = "job_" + std::to_string(job) + ".pdf";
    for (const fs::path& pdf : Pdfs()) {
      if (pdf.filename().string().ends_with(ending)) return pdf;
    }
    return {};
  }
  // A CUPS tool run against the test's server, with what it said.
  std::string Admin(const std::string& command) const {
    return Output("CUPS_SERVER='" + socket_ + "' PATH=\"$PATH:/usr/sbin:/sbin\" " + command +
                  " 2>&1");
  }
  std::string Lpstat(const std::string& arguments) const { return Admin("lpstat " + arguments); }
  int Pages(const fs::path& pdf) const {
    const std::string info = Output("pdfinfo '" + pdf.string() + "' 2>&1");
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
  }
  // A queue of this test's own, named after it, printing through the PDF driver to nowhere;
  // removed after the test.
  std::string AddQueue(const std::string& tag) {
    const std::string queue = "test-" + std::to_string(::getpid()) + "-" + tag;
    const std::string said =
        Admin("lpadmin -p " + queue +
              " -v file:///dev/null -E -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
    queues_.push_back(queue);
    EXPECT_NE(Lpstat("-p " + queue).find("enabled"), std::string::npos)
        << "the queue " << queue << " could not be added: " << said;
    return queue;
  }
  // Every job of a queue, oldest first, as the server reports it.
  std::vector<Job> Jobs(const std::string& queue) const {
    std::vector<Job> jobs;
    http_t* http = httpConnect2(socket_.c_str(), 631, nullptr, AF_UNSPEC,
                                HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
    if (http == nullptr) return jobs;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    const std::string uri = "ipp://localhost/printers/" + queue;
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    const char* wanted[] = {"job-id", "document-format", "job-state"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                  wanted);
    ipp_t* response = cupsDoRequest(http, request, "/");
    Job job;
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
      const std::string name = ippGetName(a) ? ippGetName(a) : "";
      if (name.empty() && job.id != 0) {  // the separator between two jobs
        jobs.push_back(job);
        job = {};
      }
      if (name == "job-id") job.id = ippGetInteger(a, 0);
      if (name == "document-format") job.format = ippGetString(a, 0, nullptr);
      if (name == "job-state") job.state = ippGetInteger(a, 0);
    }
    if (job.id != 0) jobs.push_back(job);
    ippDelete(response);
    httpClose(http);
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return jobs;
  }
  // The reader with the test's server, no lpoptions of the caller's, its places beside the
  // book, and these settings.
  std::unique_ptr<PtyTerminal> Reader(std::vector<std::pair<std::string, std::string>> settings,
                                      const std::string& book = "") const {
    PtyOptions options;
    options.working_directory = dir_.string();
    options.environment = {
        {"CUPS_SERVER", socket_}, {"HOME", dir_.string()}, {"EBOOK_BOOKMARKS", "."}};
    options.environment.insert(options.environment.end(), settings.begin(), settings.end());
    return std::make_unique<PtyTerminal>(
        EBOOK_BINARY, std::vector<std::string>{book.empty() ? book_path() : book}, options);
  }
  // Presses a print key and waits until the queue holds that many jobs.
  void Print(PtyTerminal& term, const char* key, const std::string& queue, std::size_t jobs) const {
    term.Send(key);
    ASSERT_TRUE(WaitUntil([&] { return Jobs(queue).size() == jobs; }, 20))
        << "no job " << jobs << " in " << queue << " after the key:\n"
        << Lpstat("-t") << term.Dump();
  }
  // Leaves the reader with Q: it ends well and gives the terminal back in good order.
  static void Quit(PtyTerminal& term) {
    term.Send("q");
    ASSERT_TRUE(term.WaitForExit()) << term.Dump();
    EXPECT_EQ(term.ExitCode(), 0);
    EXPECT_EQ(term.RestoreProblems(), "");
  }
  // Whether the reader's process has libcups mapped.
  static bool MapsLibcups(pid_t pid) {
    return FileText("/proc/" + std::to_string(pid) + "/maps").find("/libcups.so") !=
           std::string::npos;
  }

  fs::path server_;
  std::string socket_;
  fs::path dir_;
  fs::path pdf_dir_;
  std::string title_;
  std::vector<std::string> queues_;
};

TEST_F(CupsPrint, PrintScreenAndPrintAllReachTheQueueAsTextAndAsPages) {
  // An empty charset setting leaves the command its UTF-8, whatever the caller's setting.
  auto reader =
      Reader({{"EBOOK_PRINTER", "|lp -d PDF -t " + title_}, {"EBOOK_PRINTER_CHARSET", ""}});
  PtyTerminal& term = *reader;
  ASSERT_TRUE(term.WaitForText("Line 24", 24)) << term.Dump();

  // The first job holds the screen, the second the whole chapter; each print is one job
  // because the command runs once per print.
  ASSERT_NO_FATAL_FAILURE(Print(term, "p", "PDF", 1));
  ASSERT_NO_FATAL_FAILURE(Print(term, kAltP, "PDF", 2));
  ASSERT_NO_FATAL_FAILURE(Quit(term));

  const std::vector<Job> jobs = Jobs("PDF");
  ASSERT_EQ(jobs.size(), 2u);
  const int screen_job = jobs[0].id;
  const int chapter_job = jobs[1].id;
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(JobFile(chapter_job)); }, 20));
  EXPECT_EQ(FileText(JobFile(screen_job)), PrintedLines(1, 24) + "\f\r\n");
  EXPECT_EQ(FileText(JobFile(chapter_job)), PrintedLines(1, kChapterLines) + "\f\r\n");

  ASSERT_TRUE(WaitUntil([&] { return Lpstat("-W not-completed -o").empty(); }, 60))
      << "the jobs did not finish:\n"
      << Lpstat("-t");
  const fs::path screen_pdf = PdfOfJob(screen_job);
  const fs::path chapter_pdf = PdfOfJob(chapter_job);
  ASSERT_FALSE(screen_pdf.empty()) << "no PDF of job " << screen_job << " in " << pdf_dir_ << "\n"
                                   << Lpstat("-t");
  ASSERT_FALSE(chapter_pdf.empty()) << "no PDF of job " << chapter_job << " in " << pdf_dir_ << "\n"
                                    << Lpstat("-t");
  // The text filter's page holds more than 67 lines and fewer than 120; the CR LF after each
  // job's form feed opens one more page, left empty.
  EXPECT_EQ(Pages(screen_pdf), 2);
  EXPECT_EQ(Pages(chapter_pdf), 3);
}

// A destination named by EBOOK_PRINTER gets each print as one job typed text/plain, also a
// chapter whose first line reads as a PostScript program's: printed as the text it is, never
// run. libcups is loaded by the first print, not before.
TEST_F(CupsPrint, NamedDestinationGetsTextNeverPostScript) {
  const std::string queue = AddQueue("named");
  const std::string book = (dir_ / "program.exe").string();
  WriteBook(book, PostScriptLikeLines());
  auto reader = Reader({{"EBOOK_PRINTER", queue}}, book);
  PtyTerminal& term = *reader;
  ASSERT_TRUE(term.WaitForText("Line 24", 24)) << term.Dump();
  EXPECT_FALSE(MapsLibcups(term.ChildId()));

  ASSERT_NO_FATAL_FAILURE(Print(term, "p", queue, 1));
  EXPECT_TRUE(MapsLibcups(term.ChildId()));
  ASSERT_NO_FATAL_FAILURE(Print(term, kAltP, queue, 2));
  ASSERT_NO_FATAL_FAILURE(Quit(term));

  const std::string first_line = std::string(kPostScriptLine) + "\r\n";
  const std::string expected[] = {first_line + PrintedLines(2, 24) + "\f\r\n",
                                  first_line + PrintedLines(2, kChapterLines) + "\f\r\n"};
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::vector<Job> jobs = Jobs(queue);
        return jobs.size() == 2 && jobs[0].state == IPP_JSTATE_COMPLETED &&
               jobs[1].state == IPP_JSTATE_COMPLETED;
      },
      60))
      << "the jobs did not finish:\n"
      << Lpstat("-t");
  const std::vector<Job> jobs = Jobs(queue);
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE("job " + std::to_string(jobs[i].id));
    EXPECT_EQ(jobs[i].format, "text/plain");
    EXPECT_EQ(FileText(JobFile(jobs[i].id)), expected[i]);
  }
}

// Without EBOOK_PRINTER the job goes to the server's default destination.
TEST_F(CupsPrint, DefaultDestinationGetsTheJob) {
  const std::string queue = AddQueue("default");
  Admin("lpadmin -d " + queue);
  ASSERT_NE(Lpstat("-d").find(queue), std::string::npos) << Lpstat("-d");
  auto reader = Reader({{"EBOOK_PRINTER", ""}});
  PtyTerminal& term = *reader;
  ASSERT_TRUE(term.WaitForText("Line 24", 24)) << term.Dump();
  ASSERT_NO_FATAL_FAILURE(Print(term, "p", queue, 1));
  ASSERT_NO_FATAL_FAILURE(Quit(term));
  const Job job = Jobs(queue).front();
  EXPECT_EQ(job.format, "text/plain");
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(JobFile(job.id)); }, 20));
  EXPECT_EQ(FileText(JobFile(job.id)), PrintedLines(1, 24) + "\f\r\n");
}  // the queue goes with the test, and with it the server's default

// No destination, a stopped queue, one that rejects jobs, a name the server does not know and
// a server that is not there: P and Alt-P each say "Printer not ready", nothing is queued, and
// the reader goes on.
TEST_F(CupsPrint, PrinterNotReadyAndTheReaderGoesOn) {
  const std::string stopped = AddQueue("stopped");
  Admin("cupsdisable " + stopped);
  ASSERT_NE(Lpstat("-p " + stopped).find("disabled"), std::string::npos) << Lpstat("-p " + stopped);
  const std::string rejecting = AddQueue("rejecting");
  Admin("cupsreject " + rejecting);
  ASSERT_NE(Lpstat("-a " + rejecting).find("not accepting"), std::string::npos)
      << Lpstat("-a " + rejecting);
  ASSERT_NE(Lpstat("-d").find("no system default destination"), std::string::npos) << Lpstat("-d");
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> settings;
  };
  const Case cases[] = {
      {"no default destination", {{"EBOOK_PRINTER", ""}}},
      {"a stopped queue", {{"EBOOK_PRINTER", stopped}}},
      {"a queue rejecting jobs", {{"EBOOK_PRINTER", rejecting}}},
      {"a destination the server does not know", {{"EBOOK_PRINTER", "no-such-queue"}}},
      {"no server where CUPS_SERVER points",
       {{"EBOOK_PRINTER", ""}, {"CUPS_SERVER", (dir_ / "none.sock").string()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir_ / "book.BMK");  // the place the case before kept: each starts at the top
    auto reader = Reader(c.settings);
    PtyTerminal& term = *reader;
    ASSERT_TRUE(term.WaitForText("Line 24", 24)) << term.Dump();
    for (const char* key : {"p", kAltP}) {
      term.Send(key);
      ASSERT_TRUE(term.WaitForText("Printer not ready", 19)) << term.Dump();
      term.Send(" ");
      ASSERT_TRUE(term.WaitForText("Line 19", 19)) << term.Dump();
    }
    term.Send(kPageDown);
    ASSERT_TRUE(term.WaitForText("Line 48", 24)) << term.Dump();
    ASSERT_NO_FATAL_FAILURE(Quit(term));
  }
  EXPECT_TRUE(Jobs(stopped).empty());
  EXPECT_TRUE(Jobs(rejecting).empty());
}

// The host printer on its own: a job given up (after a failure or a stop) is cancelled on the
// server, and a queue that starts rejecting jobs after the readiness test fails the print with
// a device error instead of losing it without a word.
TEST_F(CupsPrint, JobGivenUpIsCancelledAndRefusedJobFails) {
  const std::string queue = AddQueue("cancel");
  platform::Settings settings;
  settings.printer = queue;
  platform::posix::HostPrinter printer(settings);
  printer.Open();
  const std::string line = "Line 1\r\n";
  ASSERT_TRUE(printer.Ready({}));
  EXPECT_EQ(printer.Write(line.data(), line.size(), {}).error, 0);
  printer.CancelJob();
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::vector<Job> jobs = Jobs(queue);
        return jobs.size() == 1 && jobs[0].state == IPP_JSTATE_CANCELED;
      },
      20))
      << Lpstat("-W all -o " + queue);

  ASSERT_TRUE(printer.Ready({}));
  Admin("cupsreject " + queue);
  EXPECT_EQ(printer.Write(line.data(), line.size(), {}).error, platform::dos::kDeviceWriteFault);
  printer.CancelJob();
  EXPECT_FALSE(printer.Ready({}));
  EXPECT_EQ(Jobs(queue).size(), 1u);
}

}  // namespace
