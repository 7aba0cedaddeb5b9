// The whole-book search of the largest book the format allows (250 chapters of about 50,000
// compressed bytes, a 1,500-word dictionary, the word searched for once in each chapter) beside
// grep -c of the same word over the book's mkbook export --text files, and beside ExpandText of
// the whole book alone: Alt-F to the list in the real reader in a pty, the search alone in
// process, and the decoding alone, as ratios of the same run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/run_program.h"
#include "bench/side_by_side.h"
#include "book/chapter_text.h"
#include "book/open_book.h"
#include "maker/book_source.h"
#include "maker/dictionary_source.h"
#include "maker/text_encoder.h"
#include "platform/sim/sim_machine.h"
#include "terminal/pty_terminal.h"
#include "viewer/book_search.h"

extern char** environ;

namespace bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 7;
constexpr int kChapters = 250;
constexpr int kDictionaryWords = 1500;
constexpr std::size_t kChapterBytes = 49900;  // room left for the word
constexpr char kWord[] = "quetzalcoatl";
constexpr char kSimPath[] = "C:\\BIG.EXE";

double Median(std::vector<double> values) { return Summarise(std::move(values)).median; }

// Lines of 81 characters, seven in ten from the 13 most frequent of English prose text and the
// rest any other printable ASCII but the marks and # (so the export is the same bytes as the
// text and no chapter is a command),
// as many as fit in 50,000 compressed bytes; the word once, on a line of its own chapter.
std::vector<std::string> ChapterLines(std::mt19937& random, int chapter) {
  const std::string common = "etaoin shrdlu";
  std::string rare;
  for (char c = '!'; c <= '~'; ++c) {
    if (common.find(c) == std::string::npos && c != '|' && c != '`' && c != '~' && c != '#')
      rare += c;
  }
  std::vector<std::string> lines(book::ChapterText::kChapterSlots);
  for (std::string& line : lines) {
    for (int i = 0; i < 81; ++i) {
      line += random() % 100 < 70 ? common[random() % common.size()] : rare[random() % rare.size()];
    }
  }
  maker::EncodedText encoded = maker::EncodeText(lines);
  while (encoded.bytes.size() > kChapterBytes) {
    lines.resize(lines.size() * kChapterBytes / encoded.bytes.size());
    encoded = maker::EncodeText(lines);
  }
  lines[static_cast<std::size_t>(chapter * 7) % lines.size()].replace(30, 12, kWord);
  return lines;
}

std::vector<std::uint8_t> LargestBook() {
  std::mt19937 random(22);
  maker::BookSource source;
  source.titleLines[0] = "The largest book";
  for (int n = 1; n <= kChapters; ++n) {
    maker::ChapterSource& chapter =
        source.AddChapter("Chapter " + std::to_string(n), ChapterLines(random, n));
    chapter.bookmarkEnabled = false;
  }
  std::string dictionary = "window yellow on blue\n";
  for (int n = 1; n <= kDictionaryWords; ++n) {
    dictionary += "@ entry" + std::to_string(n) + "\nThe definition of entry " + std::to_string(n) +
                  ",\nin two lines of text.\n";
  }
  source.dictionary = maker::CompileDictionary(dictionary, "dictionary.txt");
  return maker::BuildBook(source, maker::MinimalDosStub());
}

class Scratch {
 public:
  Scratch() : dir_(fs::temp_directory_path() / ("ebook-search-bench-" + std::to_string(getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    bytes_ = LargestBook();
    std::ofstream(book()).write(reinterpret_cast<const char*>(bytes_.data()),
                                static_cast<std::streamsize>(bytes_.size()));
    const std::string export_text = std::string("'") + MKBOOK_BINARY + "' export '" + book() +
                                    "' --text '" + texts().string() + "' >/dev/null";
    if (std::system(export_text.c_str()) != 0) throw std::runtime_error(export_text + " failed");
    for (const auto& entry : fs::directory_iterator(texts())) text_files_.push_back(entry.path());
    std::sort(text_files_.begin(), text_files_.end());
  }
  ~Scratch() { fs::remove_all(dir_); }

  std::string book() const { return (dir_ / "big.exe").string(); }
  fs::path texts() const { return dir_ / "text"; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  const std::vector<fs::path>& textFiles() const { return text_files_; }
  std::uintmax_t TextBytes() const {
    std::uintmax_t total = 0;
    for (const fs::path& file : text_files_) total += fs::file_size(file);
    return total;
  }

 private:
  fs::path dir_;
  std::vector<std::uint8_t> bytes_;
  std::vector<fs::path> text_files_;
};

// grep with the options over every exported file, its output thrown away: the wall time.
double GrepMs(const Scratch& scratch, const std::vector<std::string>& options) {
  std::vector<std::string> words = {"grep"};
  words.insert(words.end(), options.begin(), options.end());
  words.push_back(kWord);
  for (const fs::path& file : scratch.textFiles()) words.push_back(file.string());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, "grep", &actions, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("grep could not be started");
  int status = 0;
  waitpid(child, &status, 0);
  const double ms = Ms(Clock::now() - start);
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("grep failed");
  return ms;
}

// Alt-F in the reader in a pty: from the reply's Enter to the list on the screen.
std::vector<double> ReaderSearchMs(const Scratch& scratch) {
  terminal_test::PtyOptions options;
  // Places are kept beside the book, never in the user's own store.
  options.environment = {{"EBOOK_BOOKMARKS", fs::path(scratch.book()).parent_path().string()}};
  terminal_test::PtyTerminal term(EBOOK_BINARY, {scratch.book(), "1"}, options);
  if (!term.WaitForText("Top=", 25)) throw std::runtime_error("no page:\n" + term.Dump());
  std::vector<double> times;
  const std::string first_row = "Chapter 1 \u00b7 ";
  auto listed = [&] {
    for (int row = 1; row <= 25; ++row) {
      if (term.RowText(row).find(first_row) != std::string::npos) return true;
    }
    return false;
  };
  for (int run = 0; run < kRuns; ++run) {
    term.Send(
        "\x1b"
        "f");
    if (!term.WaitForText("Find in book : ", 25)) throw std::runtime_error(term.Dump());
    term.Settle(50);
    const auto start = Clock::now();
    term.Send(std::string(kWord) + "\r");
    const auto deadline = start + std::chrono::milliseconds(terminal_test::kDeadlineMs);
    while (!listed() && Clock::now() < deadline && term.ReadOutput(2)) {
    }
    if (!listed()) throw std::runtime_error("the list never showed:\n" + term.Dump());
    times.push_back(Ms(Clock::now() - start));
    term.Settle(50);
    term.Send("\x1b");
    term.Settle(300);
  }
  term.Send("q");
  term.WaitForExit();
  return times;
}

struct InProcess {
  std::vector<double> searchMs;
  std::vector<double> expandMs;
  long matches = 0;
  std::size_t compressedBytes = 0;
};

// The search alone (SearchBook, the book on the sim machine's disk in memory) and ExpandText of
// every chapter's compressed text, read beforehand, into one line array.
InProcess MeasureInProcess(const Scratch& scratch) {
  InProcess figures;
  platform::sim::SimMachine machine;
  machine.AddFile(kSimPath, scratch.bytes());
  app::RunProgram(machine, {kSimPath}, [&](app::Program& program) {
    book::BookState& book = program.book;
    book::OpenBook(program.session, book, program.BookPath());
    for (int run = 0; run < kRuns; ++run) {
      const auto start = Clock::now();
      const viewer::BookMatches found = viewer::SearchBook(
          program.session, book, program.dictionary, kWord, viewer::kMaxMatchRows);
      figures.searchMs.push_back(Ms(Clock::now() - start));
      figures.matches = found.total;
    }
    std::vector<std::vector<std::uint8_t>> texts;
    std::vector<book::CodeTable> tables;
    for (int n = 1; n <= book.chapterCount; ++n) {
      const book::ChapterEntry entry = book.TableEntry(n);
      texts.emplace_back(entry.dataLength);
      program.run_time.Seek(book.file, entry.dataOffset);
      program.run_time.ReadExact(book.file, texts.back().data(), entry.dataLength);
      tables.push_back(entry.codeTable);
      figures.compressedBytes += entry.dataLength;
    }
    std::vector<std::byte> slots(book::ChapterText::kChapterBufferBytes);
    for (int run = 0; run < kRuns; ++run) {
      const auto start = Clock::now();
      for (std::size_t n = 0; n < texts.size(); ++n) {
        book::ChapterText text(slots.data(), book::ChapterText::kChapterSlots);
        book::ExpandText(text, texts[n], tables[n]);
      }
      figures.expandMs.push_back(Ms(Clock::now() - start));
    }
  });
  return figures;
}

}  // namespace

void PrintBookSearch() {
  const Scratch scratch;
  std::vector<double> grep_ms, grep_i_ms;
  for (int run = 0; run < kRuns; ++run) {
    grep_ms.push_back(GrepMs(scratch, {"-c"}));
    grep_i_ms.push_back(GrepMs(scratch, {"-c", "-i"}));
  }
  const std::vector<double> reader_ms = ReaderSearchMs(scratch);
  const InProcess in_process = MeasureInProcess(scratch);
  const double grep = Median(grep_ms);
  std::printf(
      "\nThe whole-book search: %d chapters, %zu compressed bytes, %d definitions; \"%s\" once "
      "a chapter\n(%ld matches); the export: %zu files, %ju bytes. Medians of %d runs.\n\n",
      kChapters, in_process.compressedBytes, kDictionaryWords, kWord, in_process.matches,
      scratch.textFiles().size(), scratch.TextBytes(), kRuns);
  auto line = [&](const char* what, double ms) {
    std::printf("%-62s %8.1f ms  %5.2f x grep -c\n", what, ms, ms / grep);
  };
  line("grep -c over the exported texts", grep);
  line("grep -c -i over the exported texts (capitals alike, as Alt-F)", Median(grep_i_ms));
  line("Alt-F in the reader (pty): the reply's Enter to the list", Median(reader_ms));
  line("SearchBook alone, in process", Median(in_process.searchMs));
  line("ExpandText of every chapter alone", Median(in_process.expandMs));
  std::printf("SearchBook / ExpandText of the whole book: %.2f\n",
              Median(in_process.searchMs) / Median(in_process.expandMs));
}

}  // namespace bench
