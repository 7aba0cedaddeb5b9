// The folder holds books of every size up to the format's limits (most small, as collections
// are), behind the DOS stub or the real viewer, some damaged (a byte changed, a file cut short),
// and files that are no books (texts, zeros, the bare viewer). mkbook info --json, --json --brief
// and file(1) each run once over the whole folder, warmed up first, the median of five runs.
#include "bench/collection.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "maker/book_source.h"
#include "maker/dictionary_source.h"
#include "maker/text_encoder.h"

namespace bench {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr int kBooks = 1000;
constexpr int kRuns = 5;

// Lines of `width` characters drawn from an alphabet of 40, with a hyperword now and then.
std::vector<std::string> Lines(std::mt19937& random, int count, int width, int words) {
  static const std::string kAlphabet = "etaoinshrdlu ETAOINSHRDLUcmfwypvbgkjqxz.,";
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    std::string line;
    while (static_cast<int>(line.size()) < width) line += kAlphabet[random() % 40];
    if (words > 0 && i % 7 == 0) line = "|word" + std::to_string(random() % words) + "| " + line;
    line.resize(std::min<std::size_t>(line.size(), maker::kMaxLineLength));
    lines.push_back(line);
  }
  return lines;
}

// A chapter as long as the format lets it be: 790 lines, as wide as fits in 50,000 bytes.
std::vector<std::string> FullChapter(std::mt19937& random, int words) {
  for (int width = 80;; width -= 2) {
    std::vector<std::string> lines = Lines(random, maker::kMaxChapterLines, width, words);
    if (maker::EncodeText(lines).bytes.size() <= maker::kMaxCompressedBytes) return lines;
  }
}

std::string Dictionary(std::mt19937& random, int words, int lines) {
  std::string source;
  for (int i = 0; i < words; ++i) {
    source += "@ word" + std::to_string(i) + "\n";
    for (const std::string& line : Lines(random, lines, 60, 0)) source += line + "\n";
  }
  return source;
}

maker::BookSource Book(std::mt19937& random, int chapters, int lines, int words, bool full) {
  maker::BookSource source;
  source.titleLines = {"A generated book", "of " + std::to_string(chapters) + " chapters", ""};
  for (int i = 0; i < chapters; ++i) {
    source.AddChapter("Chapter " + std::to_string(i + 1),
                      full ? FullChapter(random, words) : Lines(random, lines, 70, words));
  }
  if (words > 0) {
    source.dictionary = maker::CompileDictionary(Dictionary(random, words, full ? 19 : 3), "d");
  }
  return source;
}

void Write(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Median seconds of running command (its output thrown away).
double Seconds(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) == -1) return 0;  // warms the cache
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system((command + " >/dev/null 2>&1").c_str()) == -1) return 0;
    times.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[kRuns / 2];
}

}  // namespace

void PrintCollection() {
  const fs::path dir = fs::temp_directory_path() /
                       ("ebook-bench-collection-" + std::to_string(std::random_device()()));
  fs::create_directories(dir / "books");
  std::mt19937 random(24);
  const Bytes stub = maker::MinimalDosStub();
  const Bytes viewer = ReadFile(EBOOK_BINARY);

  // A few dozen books to copy from: the folder's sizes come from them.
  std::vector<Bytes> small, medium, largest;
  for (int i = 0; i < 24; ++i) {
    small.push_back(maker::BuildBook(Book(random, 1 + i % 12, 20 + i * 8, i % 3 ? 40 : 0, false),
                                     i % 5 ? stub : viewer));
  }
  for (int i = 0; i < 4; ++i) {
    medium.push_back(maker::BuildBook(Book(random, 40 + i * 20, 300, 400, false), stub));
  }
  const maker::BookSource full = Book(random, maker::kMaxChapters, 0, 1500, true);
  largest.push_back(maker::BuildBook(full, stub));
  const fs::path largest_book = dir / "largest.exe";
  Write(largest_book, largest.front());

  std::uintmax_t total = 0;
  int books = 0, damaged = 0, not_books = 0;
  for (int i = 0; i < kBooks; ++i) {
    const int kind = i % 20;
    Bytes bytes = kind == 0  ? largest[0]
                  : kind < 4 ? medium[i % medium.size()]
                             : small[i % small.size()];
    if (kind == 17) {
      bytes[bytes.size() - 6 - random() % 64] ^= 0x5A;  // a byte changed
      ++damaged;
    } else if (kind == 18) {
      bytes.resize(bytes.size() / 2 + random() % 512);  // cut short
      ++damaged;
    } else if (kind == 19) {
      bytes = i % 3 == 0 ? viewer : Bytes(4096 + random() % 65536, static_cast<std::uint8_t>(i));
      if (i % 3 == 1) std::fill_n(bytes.begin(), std::min<std::size_t>(bytes.size(), 64), 'T');
      ++not_books;
    } else {
      ++books;
    }
    total += bytes.size();
    char name[32];
    std::snprintf(name, sizeof name, "book%04d.exe", i);
    Write(dir / "books" / name, bytes);
  }

  const std::string mkbook = std::string(MKBOOK_BINARY);
  const std::string files = "'" + (dir / "books").string() + "'/*";
  const double file = Seconds("file " + files);
  const double brief = Seconds(mkbook + " info --json --brief " + files);
  const double whole = Seconds(mkbook + " info --json " + files);

  std::printf(
      "\nA folder of %d files (%.1f MB: %d sound books of 1 to 250 chapters, %d damaged, "
      "%d no books), median of %d runs\n\n",
      kBooks, static_cast<double>(total) / 1e6, books, damaged, not_books, kRuns);
  std::printf("%-40s %9s %9s\n", "command over the folder", "seconds", "/ file");
  std::printf("%-40s %9.3f %9.2f\n", "file", file, 1.0);
  std::printf("%-40s %9.3f %9.2f\n", "mkbook info --json --brief", brief, brief / file);
  std::printf("%-40s %9.3f %9.2f\n", "mkbook info --json (every chapter)", whole, whole / file);

  const fs::path epub = dir / "largest.epub";
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(
      (mkbook + " export '" + largest_book.string() + "' --epub '" + epub.string() + "' >/dev/null")
          .c_str());
  const double export_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::error_code error;
  std::printf(
      "\nmkbook export --epub of the largest book (%zu chapters, %.1f MB, 1,500 words): "
      "%.2f s, %.1f MB%s\n",
      full.chapters.size(), static_cast<double>(largest[0].size()) / 1e6, export_seconds,
      static_cast<double>(fs::file_size(epub, error)) / 1e6,
      status == 0 ? "" : " (the export failed)");
  fs::remove_all(dir, error);
}

}  // namespace bench
