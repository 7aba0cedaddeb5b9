// Printing through a real print spooler: the reader in a real terminal prints a chapter with P
// and with Alt-P through lp to the PDF printer of the test's own CUPS server (started by the
// cups_server fixture), and the test reads back what the spooler received (kept job files: the
// exact lines, CR LF and the form feed) and how many pages the PDF printer made of each job.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "maker/book_source.h"
#include "maker/dos_stub.h"
#include "terminal/pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using terminal_test::PtyOptions;
using terminal_test::PtyTerminal;

constexpr int kChapterLines = 120;
constexpr char kAltP[] = "\x1bp";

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

// The chapter as stored (code page 437, with the book's marks) and as the printer gets it.
std::vector<std::string> ChapterLines() {
  std::vector<std::string> lines = {"see |Apple| now", "a~|b`c", "Caf\x82 \xC4\xC4 `bold`"};
  for (int i = static_cast<int>(lines.size()) + 1; i <= kChapterLines; ++i)
    lines.push_back("Line " + std::to_string(i));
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

    dir_ = fs::temp_directory_path() / ("cups-print-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    title_ = "ebook-print-test-" + std::to_string(::getpid());
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    pdf_dir_ = fs::path(user->pw_dir) / "PDF";  // cups-pdf's "Out ${HOME}/PDF"

    maker::BookSource book;
    book.AddChapter("Printing", ChapterLines()).printEnabled = true;
    const auto bytes = maker::BuildBook(book, maker::MinimalDosStub());
    std::ofstream(book_path(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  void TearDown() override {
    std::error_code ignored;
    for (const fs::path& pdf : Pdfs()) fs::remove(pdf, ignored);
    fs::remove_all(dir_, ignored);
  }

  static std::string TrimmedLine(std::string text) {
    text.erase(text.find_last_not_of(" \n\r") + 1);
    return text;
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
  std::string Lpstat(const std::string& arguments) const {
    return Output("CUPS_SERVER='" + socket_ + "' lpstat " + arguments + " 2>&1");
  }
  int Pages(const fs::path& pdf) const {
    const std::string info = Output("pdfinfo '" + pdf.string() + "' 2>&1");
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
  }

  fs::path server_;
  std::string socket_;
  fs::path dir_;
  fs::path pdf_dir_;
  std::string title_;
};

TEST_F(CupsPrint, PrintScreenAndPrintAllReachTheQueueAsTextAndAsPages) {
  PtyOptions options;
  options.working_directory = dir_.string();
  // An empty charset setting leaves the command its UTF-8, whatever the caller's setting.
  options.environment = {{"CUPS_SERVER", socket_},
                         {"EBOOK_PRINTER", "|lp -d PDF -t " + title_},
                         {"EBOOK_PRINTER_CHARSET", ""}};
  PtyTerminal term(EBOOK_BINARY, {book_path()}, options);
  ASSERT_TRUE(term.WaitForText("Line 24", 24)) << term.Dump();

  // The first job holds the screen, the second the whole chapter; job ids count from 1 on a
  // fresh server, and each print is one job because the command runs once per print.
  term.Send("p");
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(JobFile(1)); }, 20))
      << "P put no job in the queue:\n"
      << Lpstat("-t") << term.Dump();
  term.Send(kAltP);
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(JobFile(2)); }, 20))
      << "Alt-P put no job in the queue:\n"
      << Lpstat("-t") << term.Dump();
  term.Send("q");
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitCode(), 0);
  EXPECT_EQ(term.RestoreProblems(), "");

  EXPECT_EQ(FileText(JobFile(1)), PrintedLines(1, 24) + "\f\r\n");
  EXPECT_EQ(FileText(JobFile(2)), PrintedLines(1, kChapterLines) + "\f\r\n");
  EXPECT_FALSE(fs::exists(JobFile(3)));

  ASSERT_TRUE(WaitUntil([&] { return Lpstat("-W not-completed -o").empty(); }, 60))
      << "the jobs did not finish:\n"
      << Lpstat("-t");
  const fs::path screen_pdf = PdfOfJob(1);
  const fs::path chapter_pdf = PdfOfJob(2);
  ASSERT_FALSE(screen_pdf.empty()) << "no PDF of job 1 in " << pdf_dir_ << "\n" << Lpstat("-t");
  ASSERT_FALSE(chapter_pdf.empty()) << "no PDF of job 2 in " << pdf_dir_ << "\n" << Lpstat("-t");
  // The text filter's page holds more than 67 lines and fewer than 120; the CR LF after each
  // job's form feed opens one more page, left empty.
  EXPECT_EQ(Pages(screen_pdf), 2);
  EXPECT_EQ(Pages(chapter_pdf), 3);
}

}  // namespace
