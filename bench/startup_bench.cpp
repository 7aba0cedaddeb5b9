// Start-up in a real terminal: the time from starting a book executable in a pseudo-terminal to
// its first page and status line on screen, and the bytes the reader sent for that page.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "maker/book_source.h"
#include "maker/manifest.h"
#include "platform/cp437.h"
#include "terminal/pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using terminal_test::PtyOptions;
using terminal_test::PtyTerminal;

constexpr int kWindowRows = 24;  // the page; row 25 is the status line
constexpr int kStatusRow = 25;

std::vector<std::uint8_t> FileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The book built behind the real viewer, as an executable in a scratch directory of its own
// (the reader runs there, so its bookmark file lands there too).
class ScratchBook {
 public:
  explicit ScratchBook(const maker::BookSource& source)
      : dir_(fs::temp_directory_path() /
             ("ebook-startup-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(dir_);
    const auto bytes = maker::BuildBook(source, FileBytes(EBOOK_BINARY));
    std::ofstream(path(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    fs::permissions(path(), fs::perms::owner_all, fs::perm_options::add);
    size_bytes_ = bytes.size();
  }
  ~ScratchBook() { fs::remove_all(dir_); }
  ScratchBook(const ScratchBook&) = delete;
  ScratchBook& operator=(const ScratchBook&) = delete;

  std::string path() const { return (dir_ / "book").string(); }
  std::size_t size_bytes() const { return size_bytes_; }
  PtyOptions InItsDir() const {
    PtyOptions options;
    options.working_directory = dir_.string();
    return options;
  }
  // Every start begins afresh: no remembered place, so no resume question.
  void ForgetPlace() const {
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path() != path()) fs::remove(entry.path());
    }
  }

 private:
  fs::path dir_;
  std::size_t size_bytes_ = 0;
};

// What shows the first page is drawn: its last plain line on its row (markup and blank lines
// look different on screen), and the line counter on the status line.
struct FirstPage {
  std::string line;
  int row = 0;
  std::string counter;
};

FirstPage FirstPageOf(const maker::ChapterSource& chapter) {
  FirstPage page;
  const int rows = std::min<int>(kWindowRows, static_cast<int>(chapter.lines.size()));
  for (int i = 0; i < rows; ++i) {
    const std::string& line = chapter.lines[static_cast<std::size_t>(i)];
    bool plain = line.find_first_not_of(' ') != std::string::npos;
    for (const char c : line) plain = plain && c >= ' ' && c <= '~' && c != '`' && c != '|';
    if (plain) {
      page.line = platform::Cp437ToUtf8(line);
      page.row = i + 1;
    }
  }
  if (page.row == 0) throw std::runtime_error("the first page has no plain line to wait for");
  page.counter = "1/" + std::to_string(chapter.lines.size());
  return page;
}

bool Shows(const PtyTerminal& term, const FirstPage& page) {
  return term.RowText(page.row).find(page.line) != std::string::npos &&
         term.RowText(kStatusRow).find(page.counter) != std::string::npos;
}

// Starts the book (with the chapter argument, if any) until the first page shows; then, outside
// the time, reads the rest of that frame, leaves with Esc and waits for the exit.
void MeasureStartUp(benchmark::State& state, const maker::BookSource& source,
                    const std::vector<std::string>& arguments, const FirstPage& page) {
  const ScratchBook book(source);
  double first_page_bytes = 0;
  double session_bytes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    PtyTerminal term(book.path(), arguments, book.InItsDir());
    const auto deadline = start + std::chrono::milliseconds(terminal_test::kDeadlineMs);
    while (!Shows(term, page) && Clock::now() < deadline && term.ReadOutput(5)) {
    }
    const auto shown = Clock::now();
    if (!Shows(term, page)) {
      state.SkipWithError(("the first page never showed:\n" + term.Dump()).c_str());
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    term.Settle(50);  // the rest of the frame, if any
    first_page_bytes += static_cast<double>(term.Output().size());

    term.Send("\x1b");
    if (!term.WaitForExit() || term.ExitCode() != 0) {
      state.SkipWithError(("Esc did not end the reader:\n" + term.Dump()).c_str());
      break;
    }
    session_bytes += static_cast<double>(term.Output().size());
    book.ForgetPlace();
  }
  state.counters["first_page_bytes"] =
      benchmark::Counter(first_page_bytes, benchmark::Counter::kAvgIterations);
  state.counters["session_bytes"] =
      benchmark::Counter(session_bytes, benchmark::Counter::kAvgIterations);
  state.counters["book_bytes"] = static_cast<double>(book.size_bytes());
}

// A book of one chapter opens it at once.
void BM_StartUpOneChapter24Lines(benchmark::State& state) {
  maker::BookSource source;
  std::vector<std::string> lines;
  for (int i = 1; i <= 24; ++i) {
    lines.push_back("Line " + std::to_string(i) + ": a page of plain text as wide as most prose");
  }
  source.AddChapter("Only", lines);
  MeasureStartUp(state, source, {}, FirstPageOf(source.chapters[0]));
}
BENCHMARK(BM_StartUpOneChapter24Lines)->UseManualTime()->Unit(benchmark::kMillisecond);

// The sample guide opened straight at its second chapter (116 lines) from the command line.
void BM_StartUpGuideChapter2(benchmark::State& state) {
  const maker::BookSource source = maker::ReadBookDirectory(fs::path(SAMPLES_DIR) / "guide");
  MeasureStartUp(state, source, {"2"}, FirstPageOf(source.chapters.at(1)));
}
BENCHMARK(BM_StartUpGuideChapter2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
