// The reader beside less in the same pseudo-terminal (80 x 25, xterm-256color), on the same text
// in the same run: start-up to the first complete screen, the bytes each key sends, the memory of
// the first page (proportional set size and private dirty pages), peak resident memory while
// reading and after a look-up, a key held down on a 9,600 bit/s line, and the look-up of a word
// in a 1,500-word dictionary. Each figure is the median of several runs, with
// the lowest and highest beside it.
#include "bench/side_by_side.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "maker/book_source.h"
#include "maker/dictionary_source.h"
#include "terminal/pty_terminal.h"

namespace bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using terminal_test::PtyOptions;
using terminal_test::PtyTerminal;

constexpr int kRuns = 5;
constexpr int kChapterLines = 790;
constexpr int kDictionaryWords = 1500;
constexpr int kSlowLineBytesPerSecond = 960;  // 9,600 bit/s, ten bits a byte
constexpr int kHeldKeys = 60;                 // a key held for two seconds at 30 a second
constexpr int kHeldKeyIntervalMs = 33;

std::vector<std::uint8_t> FileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Prose-like lines of about 55 characters; the one on line 1 holds the looked-up hyperword.
std::vector<std::string> ChapterLines(bool marked) {
  static const char* const kWords[] = {"the",   "of",  "and",  "to",  "in",   "a",   "is",   "that",
                                       "for",   "it",  "as",   "was", "with", "be",  "by",   "on",
                                       "not",   "he",  "this", "are", "or",   "his", "from", "at",
                                       "which", "but", "have", "an",  "they", "you"};
  std::mt19937 random(3);
  std::vector<std::string> lines;
  for (int i = 0; i < kChapterLines; ++i) {
    std::string line;
    while (line.size() < 50) line += std::string(kWords[random() % 30]) + " ";
    lines.push_back(line.substr(0, 56));
  }
  const std::string word = "word" + std::to_string(kDictionaryWords);
  lines[0] = marked ? "See |" + word + "| for the last word of the dictionary."
                    : "See " + word + " for the last word of the dictionary.";
  lines[600] = "Here " + word + " stands again.";
  return lines;
}

std::vector<std::uint8_t> Dictionary() {
  std::string source;
  for (int i = 1; i <= kDictionaryWords; ++i) {
    source += "@ word" + std::to_string(i) + "\nThe definition of word " + std::to_string(i) +
              ",\nin two lines.\n";
  }
  return maker::CompileDictionary(source, "dictionary.txt");
}

class Scratch {
 public:
  Scratch()
      : dir_(fs::temp_directory_path() /
             ("ebook-bench-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(dir_);
    maker::BookSource source;
    source.AddChapter("Only", ChapterLines(true));
    source.dictionary = Dictionary();
    const auto bytes = maker::BuildBook(source, FileBytes(EBOOK_BINARY));
    std::ofstream(book(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    fs::permissions(book(), fs::perms::owner_all, fs::perm_options::add);
    {
      std::ofstream text(this->text());
      for (const std::string& line : ChapterLines(false)) text << line << '\n';
    }
    // A file just written stays dirty in the page cache until it is written back, and smaps
    // counts its mapped pages as the reader's private dirty ones: the book is put on disk first,
    // as a book a reader runs has long been.
    ::sync();
  }
  ~Scratch() { fs::remove_all(dir_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::string book() const { return (dir_ / "book").string(); }
  std::string text() const { return (dir_ / "text.txt").string(); }
  std::string dir() const { return dir_.string(); }
  void ForgetPlace() const {
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path() != book() && entry.path() != text()) fs::remove(entry.path());
    }
  }

 private:
  fs::path dir_;
};

// A program under measure: how it starts, and what shows its first page complete.
struct Peer {
  std::string name;
  std::string binary;
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> environment;
};

struct Keys {
  std::string down, up, page_down, page_up, home, end;
};

// The keys as the terminal sends them in the cursor-key mode the program chose.
Keys KeysFor(const PtyTerminal& term) {
  if (term.ApplicationCursorKeys())
    return {"\x1bOB", "\x1bOA", "\x1b[6~", "\x1b[5~", "\x1bOH", "\x1bOF"};
  return {"\x1b[B", "\x1b[A", "\x1b[6~", "\x1b[5~", "\x1b[H", "\x1b[F"};
}

// A field in KB of a /proc file of the program, as "Name:   123 kB"; -1 when it is missing.
long ProcFieldKb(const PtyTerminal& term, const char* file, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(term.ChildId()) + "/" + file);
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

long PeakResidentKb(const PtyTerminal& term) { return ProcFieldKb(term, "status", "VmHWM"); }

// The first page is complete: its 24th line on row 24 and the status or prompt row drawn.
bool FirstPageShown(const PtyTerminal& term, const std::string& line24) {
  return term.RowText(24).find(line24) != std::string::npos &&
         term.RowText(25).find_first_not_of(' ') != std::string::npos;
}

struct Figures {
  std::map<std::string, std::vector<double>> values;
  void Add(const std::string& name, double value) { values[name].push_back(value); }
};

std::unique_ptr<PtyTerminal> Start(const Peer& peer, const Scratch& scratch, double* start_ms,
                                   int bytes_per_second = 0) {
  PtyOptions options;
  options.working_directory = scratch.dir();
  options.environment = peer.environment;
  options.read_bytes_per_second = bytes_per_second;
  const std::string line24 = ChapterLines(false)[23];
  const auto start = Clock::now();
  auto term = std::make_unique<PtyTerminal>(peer.binary, peer.arguments, options);
  const auto deadline = start + std::chrono::milliseconds(terminal_test::kDeadlineMs);
  while (!FirstPageShown(*term, line24) && Clock::now() < deadline && term->ReadOutput(2)) {
  }
  if (!FirstPageShown(*term, line24))
    throw std::runtime_error(peer.name + " never showed its first page:\n" + term->Dump());
  if (start_ms != nullptr) *start_ms = Ms(Clock::now() - start);
  term->Settle(50);
  return term;
}

double KeyBytes(PtyTerminal& term, const std::string& key) {
  const std::size_t before = term.Output().size();
  term.Send(key);
  term.Settle(50);
  return static_cast<double>(term.Output().size() - before);
}

void MeasureReading(const Peer& peer, const Scratch& scratch, Figures& figures) {
  double start_ms = 0;
  auto term = Start(peer, scratch, &start_ms);
  figures.Add("start-up to the first complete screen, ms", start_ms);
  figures.Add("bytes of the first screen", static_cast<double>(term->Output().size()));
  // The pages the first page costs: shared ones divided among their users, and the truly own.
  figures.Add("proportional set size at the first page, KB",
              static_cast<double>(ProcFieldKb(*term, "smaps_rollup", "Pss")));
  figures.Add("private dirty pages at the first page, KB",
              static_cast<double>(ProcFieldKb(*term, "smaps_rollup", "Private_Dirty")));
  const Keys keys = KeysFor(*term);
  auto mean_of = [&](const std::string& key, int times) {
    double total = 0;
    for (int i = 0; i < times; ++i) total += KeyBytes(*term, key);
    return total / times;
  };
  figures.Add("bytes per Down", mean_of(keys.down, 5));
  figures.Add("bytes per Up", mean_of(keys.up, 5));
  figures.Add("bytes per PgDn", mean_of(keys.page_down, 5));
  figures.Add("peak resident memory after five PgDn, KB",
              static_cast<double>(PeakResidentKb(*term)));
  figures.Add("bytes per PgUp", mean_of(keys.page_up, 5));
  figures.Add("bytes per End", mean_of(keys.end, 1));
  figures.Add("bytes per Home", mean_of(keys.home, 1));
  term->Send("q");
  term->WaitForExit();
  scratch.ForgetPlace();
}

// H to the definition on screen (the reader) and a search to the word on screen (less).
void MeasureLookUp(const Peer& peer, const Scratch& scratch, bool reader, Figures& figures) {
  auto term = Start(peer, scratch, nullptr);
  const std::string word = "word" + std::to_string(kDictionaryWords);
  const std::string shown =
      reader ? "The definition of word " + std::to_string(kDictionaryWords) : "Here " + word + " stands";
  auto on_screen = [&] {
    for (int row = 1; row <= 25; ++row) {
      if (term->RowText(row).find(shown) != std::string::npos) return true;
    }
    return false;
  };
  const auto start = Clock::now();
  term->Send(reader ? std::string("H") : "/" + word + " stands\r");
  const auto deadline = start + std::chrono::milliseconds(terminal_test::kDeadlineMs);
  while (!on_screen() && Clock::now() < deadline && term->ReadOutput(2)) {
  }
  if (!on_screen())
    throw std::runtime_error(peer.name + ": the look-up never showed:\n" + term->Dump());
  figures.Add("look-up to the word on screen, ms", Ms(Clock::now() - start));
  term->Settle(50);
  figures.Add("peak resident memory after the look-up, KB",
              static_cast<double>(PeakResidentKb(*term)));
  if (reader) KeyBytes(*term, " ");  // closes the definition
  term->Send("q");
  term->WaitForExit();
  scratch.ForgetPlace();
}

// Down held for two seconds at 30 keys a second on a 9,600 bit/s line: the bytes each key cost
// and how long the output runs on once the key is let go.
void MeasureSlowLine(const Peer& peer, const Scratch& scratch, bool reader, Figures& figures) {
  auto term = Start(peer, scratch, nullptr, kSlowLineBytesPerSecond);
  const Keys keys = KeysFor(*term);
  const std::size_t before = term->Output().size();
  for (int i = 0; i < kHeldKeys; ++i) {
    term->Send(keys.down);
    const auto next = Clock::now() + std::chrono::milliseconds(kHeldKeyIntervalMs);
    while (Clock::now() < next) term->ReadOutput(5);
  }
  // The line carries what is still queued; the output has ended once nothing came for 300 ms.
  const auto released = Clock::now();
  auto last_byte = released;
  for (std::size_t seen = term->Output().size(); Clock::now() - last_byte < std::chrono::milliseconds(300);) {
    term->ReadOutput(10);
    if (term->Output().size() != seen) seen = term->Output().size(), last_byte = Clock::now();
  }
  figures.Add("held Down at 9,600 bit/s: bytes per key",
              static_cast<double>(term->Output().size() - before) / kHeldKeys);
  figures.Add("held Down at 9,600 bit/s: output after the key is let go, s", Ms(last_byte - released) / 1000);
  // Every key counts, folded or not: the reader's counter shows the line reached.
  if (reader && term->RowText(25).find(std::to_string(1 + kHeldKeys) + "/") == std::string::npos) {
    throw std::runtime_error("held keys were lost:\n" + term->Dump());
  }
  term->Send("q");
  term->WaitForExit();
  scratch.ForgetPlace();
}

// The large heap costs only what is used.
void MeasureLargeHeap(const Peer& peer, const Scratch& scratch, Figures& figures) {
  Peer large = peer;
  large.environment.emplace_back("EBOOK_HEAP_KB", "1048576");
  auto term = Start(large, scratch, nullptr);
  const Keys keys = KeysFor(*term);
  for (int i = 0; i < 5; ++i) KeyBytes(*term, keys.page_down);
  figures.Add("peak resident memory with EBOOK_HEAP_KB=1048576, KB",
              static_cast<double>(PeakResidentKb(*term)));
  term->Send("q");
  term->WaitForExit();
  scratch.ForgetPlace();
}

}  // namespace

Summary Summarise(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  if (values.empty()) return {};
  return {values[values.size() / 2], values.front(), values.back()};
}

double Ms(std::chrono::steady_clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

std::string Format(const Summary& s) {
  char text[64];
  std::snprintf(text, sizeof text, "%9.1f [%.1f-%.1f]", s.median, s.low, s.high);
  return text;
}

void PrintSideBySide() {
  const Scratch scratch;
  // Places are kept in the scratch folder, never in the user's own store.
  const Peer reader{"ebook", scratch.book(), {}, {{"EBOOK_BOOKMARKS", "."}}};
  const Peer less{"less",
                  "/usr/bin/less",
                  {scratch.text()},
                  {{"LESSHISTFILE", "-"}, {"LESS", ""}, {"LESSOPEN", ""}}};
  Figures ours, theirs;
  for (int run = 0; run < kRuns; ++run) {
    MeasureReading(reader, scratch, ours);
    MeasureReading(less, scratch, theirs);
    MeasureLookUp(reader, scratch, true, ours);
    MeasureLookUp(less, scratch, false, theirs);
  }
  for (int run = 0; run < 3; ++run) {
    MeasureSlowLine(reader, scratch, true, ours);
    MeasureSlowLine(less, scratch, false, theirs);
    MeasureLargeHeap(reader, scratch, ours);
  }
  std::printf(
      "\nThe reader beside less: %d lines of about 55 characters, 80 x 25 xterm-256color pty,\n"
      "median [lowest-highest] of %d runs (the slow line and the large heap: 3 runs)\n\n",
      kChapterLines, kRuns);
  std::printf("%-62s %-26s %-26s %s\n", "figure", "ebook", "less", "ebook/less");
  for (const auto& [name, values] : ours.values) {
    const Summary mine = Summarise(values);
    const auto peer = theirs.values.find(name);
    if (peer == theirs.values.end()) {
      std::printf("%-62s %-26s %-26s %s\n", name.c_str(), Format(mine).c_str(), "-", "-");
      continue;
    }
    const Summary other = Summarise(peer->second);
    std::printf("%-62s %-26s %-26s %.2f\n", name.c_str(), Format(mine).c_str(),
                Format(other).c_str(), other.median > 0 ? mine.median / other.median : 0.0);
  }
}

}  // namespace bench
