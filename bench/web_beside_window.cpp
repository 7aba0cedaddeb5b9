// The web reader beside the window build, on one book of one 790-line chapter in the same run:
// - the size: the reader page without a book beside the ebook program, and the exported page
//   beside the book made as a program of its own;
// - opening to the first complete screen: the page's navigation in headless Chromium (the
//   browser already running) to the first frame in its canvas when the reader first waits for a
//   key, beside a fresh process of the window build on SDL's offscreen driver (720 x 400, as
//   the page's canvas) from its start to its first frame presented when it first waits;
// - a key to its frame: PgDn and PgUp in turn, from the key's event to its frame in the canvas
//   or in the window.
// The browser's side runs in Node.js (web_page_bench.js, puppeteer-core from make bench's
// web-test-deps); each figure is the median of several runs with the lowest and highest.
#include "bench/web_beside_window.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "bench/side_by_side.h"
#include "maker/book_source.h"
#include "platform/settings.h"
#include "platform/window/window_machine.h"
#include "support/forwarding_console.h"
#include "window/sdl_input_events.h"

extern char** environ;

namespace bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 7;
constexpr int kKeysPerRun = 10;
constexpr int kChapterLines = 790;
constexpr int kDeadlineMs = 20000;

std::uintmax_t FileBytes(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) throw std::runtime_error("cannot read " + path.string() + ": " + error.message());
  return size;
}

// A one-chapter book opens at its first page, in the window as in the page.
std::vector<std::uint8_t> Book() {
  std::vector<std::string> lines;
  std::mt19937 random(5);
  static const char* const kWords[] = {"page", "of",   "the",  "web",   "reader", "and",
                                       "its",  "book", "in",   "every", "window", "a",
                                       "line", "to",   "read", "old",   "text",   "mode"};
  for (int i = 0; i < kChapterLines; ++i) {
    std::string line;
    while (line.size() < 50) line += std::string(kWords[random() % 18]) + " ";
    lines.push_back(line.substr(0, 56));
  }
  maker::BookSource source;
  source.AddChapter("Only", lines);
  std::ifstream viewer(EBOOK_BINARY, std::ios::binary);
  const std::vector<std::uint8_t> viewer_bytes{std::istreambuf_iterator<char>(viewer),
                                               std::istreambuf_iterator<char>()};
  return maker::BuildBook(source, viewer_bytes);
}

struct Figures {
  std::vector<double> first_ms, key_ms;
};

// Runs a program to its end with standard output read line by line as it comes; each line is
// given with the milliseconds since the start. Fails with what the program said otherwise.
void RunReadingLines(const std::vector<std::string>& command, const fs::path& directory,
                     const std::vector<std::string>& extra_environment,
                     const std::function<void(const std::string&, double)>& take_line) {
  int output[2];
  if (::pipe(output) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) environment.emplace_back(*variable);
  environment.insert(environment.end(), extra_environment.begin(), extra_environment.end());
  std::vector<char*> argv, envp;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::dup2(output[1], STDOUT_FILENO);
    ::close(output[0]);
    ::close(output[1]);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(output[1]);
  std::string pending;
  char buffer[4096];
  pollfd readable{output[0], POLLIN, 0};
  while (Ms(Clock::now() - start) < kDeadlineMs && ::poll(&readable, 1, 100) >= 0) {
    if (readable.revents == 0) continue;
    const ssize_t got = ::read(output[0], buffer, sizeof buffer);
    if (got <= 0) break;
    const double at_ms = Ms(Clock::now() - start);
    pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      take_line(pending.substr(0, end), at_ms);
      pending.erase(0, end + 1);
    }
  }
  ::close(output[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(command[0] + " " + command[1] + " failed (status " +
                             std::to_string(status) + ")");
  }
}

// "first MS" and "key MS" lines of web_page_bench.js.
Figures MeasureWeb(const fs::path& page) {
  const char* node = "/usr/bin/node";
  if (!fs::exists(node) || !fs::exists(fs::path(NODE_MODULES) / "puppeteer-core"))
    throw std::runtime_error("the web figures need node and puppeteer-core in " NODE_MODULES
                             " (make bench installs it: make web-test-deps)");
  if (!fs::exists("/usr/bin/chromium"))
    throw std::runtime_error("the web figures need headless Chromium: the Debian package chromium");
  Figures figures;
  RunReadingLines({node, WEB_PAGE_BENCH_SCRIPT, page.string(), std::to_string(kRuns),
                   std::to_string(kKeysPerRun)},
                  page.parent_path(), {"NODE_PATH=" NODE_MODULES},
                  [&](const std::string& line, double) {
                    std::istringstream words(line);
                    std::string name;
                    double ms = 0;
                    if (!(words >> name >> ms)) return;
                    (name == "first" ? figures.first_ms : figures.key_ms).push_back(ms);
                  });
  return figures;
}

Figures MeasureWindow(const std::string& self, const fs::path& book) {
  Figures figures;
  for (int run = 0; run < kRuns; ++run) {
    bool ready = false;
    RunReadingLines({self, "--window-reader", book.string()}, book.parent_path(),
                    {"SDL_VIDEODRIVER=offscreen", "EBOOK_BOOKMARKS=."},
                    [&](const std::string& line, double at_ms) {
                      if (line == "ready" && !ready) {
                        figures.first_ms.push_back(at_ms);
                        ready = true;
                      } else if (line.rfind("key ", 0) == 0) {
                        figures.key_ms.push_back(std::stod(line.substr(4)));
                      }
                    });
    if (!ready) throw std::runtime_error("the window never showed its first screen");
    for (const auto& entry : fs::directory_iterator(book.parent_path())) {
      if (entry.path().extension() == ".BMK") fs::remove(entry.path());  // each run from page 1
    }
  }
  return figures;
}

// The window's console with a clock at each wait: at the first the screen is complete; at each
// later one the last key's frame has been presented, and the next key is pressed.
class TimedWindowMachine final : public platform::Machine {
 public:
  explicit TimedWindowMachine(std::unique_ptr<platform::Machine> inner)
      : inner_(std::move(inner)), console_(*this) {}
  platform::Console& console() override { return console_; }
  platform::FileSystem& files() override { return inner_->files(); }
  const platform::Settings& settings() override { return inner_->settings(); }
  platform::VideoAdapter& video() override { return inner_->video(); }
  platform::Process& process() override { return inner_->process(); }
  platform::Printer& printer() override { return inner_->printer(); }

 private:
  class TimedConsole final : public sim_test::ForwardingConsole {
   public:
    explicit TimedConsole(TimedWindowMachine& machine)
        : ForwardingConsole(machine.inner_->console()), machine_(machine) {}
    std::optional<platform::InputEvent> ReadInput(int timeout_ms) override {
      if (timeout_ms != 0 && !InputWaiting()) machine_.Waiting();
      return ForwardingConsole::ReadInput(timeout_ms);
    }

   private:
    TimedWindowMachine& machine_;
  };

  void Waiting() {
    if (quit_asked_) return;
    console_.Present();
    const auto now = Clock::now();
    if (keys_ == 0) {
      std::printf("ready\n");
    } else {
      std::printf("key %.3f\n", Ms(now - key_at_));
    }
    std::fflush(stdout);
    if (keys_ == kKeysPerRun) {
      window_test::PushQuit();
      quit_asked_ = true;
      return;
    }
    key_at_ = Clock::now();
    window_test::PushKey(keys_++ % 2 == 0 ? SDLK_PAGEDOWN : SDLK_PAGEUP);
  }

  std::unique_ptr<platform::Machine> inner_;
  TimedConsole console_;
  int keys_ = 0;  // pressed so far
  bool quit_asked_ = false;
  Clock::time_point key_at_;
};

void PrintRow(const char* name, const Summary& web, const Summary& window) {
  std::printf("%-44s %-26s %-26s %.2f\n", name, Format(web).c_str(), Format(window).c_str(),
              window.median > 0 ? web.median / window.median : 0.0);
}

void PrintSizeRow(const char* name, const fs::path& web, const fs::path& window) {
  const auto web_bytes = static_cast<double>(FileBytes(web));
  const auto window_bytes = static_cast<double>(FileBytes(window));
  char web_text[32], window_text[32];
  std::snprintf(web_text, sizeof web_text, "%9.0f", web_bytes);
  std::snprintf(window_text, sizeof window_text, "%9.0f", window_bytes);
  std::printf("%-44s %-26s %-26s %.2f\n", name, web_text, window_text, web_bytes / window_bytes);
}

}  // namespace

int RunWindowReader(const char* book) {
  platform::window::WindowOptions options;
  options.title = fs::path(book).filename().string();
  options.size = platform::window::WindowSize{720, 400};
  options.video_driver_named = true;
  TimedWindowMachine machine(
      platform::window::CreateWindowMachine(platform::ReadSettingsFromEnvironment(), options));
  return app::RunProgram(machine, {book});
}

void PrintWebBesideWindow() {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const fs::path dir =
      fs::temp_directory_path() / ("ebook-web-bench-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const fs::path book = dir / "book";
  {
    const std::vector<std::uint8_t> bytes = Book();
    std::ofstream(book, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  const fs::path page = dir / "web" / "index.html";
  const std::string export_command =
      std::string(MKBOOK_BINARY) + " export '" + book.string() + "' --web '" +
      page.parent_path().string() + "' >/dev/null";
  if (std::system(export_command.c_str()) != 0) {
    fs::remove_all(dir);
    throw std::runtime_error("mkbook export --web failed: is the web reader built (emscripten)?");
  }
  Figures web, window;
  try {
    web = MeasureWeb(page);
    window = MeasureWindow(self, book);
  } catch (...) {
    fs::remove_all(dir);
    throw;
  }
  std::printf(
      "\nThe web reader in headless Chromium beside the window build (SDL's offscreen driver,\n"
      "720 x 400), one book of %d lines; median [lowest-highest] of %d runs, %d keys each\n\n",
      kChapterLines, kRuns, kKeysPerRun);
  std::printf("%-44s %-26s %-26s %s\n", "figure", "web page", "window", "web/window");
  PrintSizeRow("size without a book, bytes", WEB_PAGE, EBOOK_BINARY);
  PrintSizeRow("size with the book, bytes", page, book);
  PrintRow("open to the first complete screen, ms", Summarise(web.first_ms),
           Summarise(window.first_ms));
  PrintRow("a key to its frame, ms", Summarise(web.key_ms), Summarise(window.key_ms));
  std::printf(
      "(the window's sizes: the ebook program, and the book made with it; SDL2's libraries not\n"
      "counted. The page's goals: under 1 MB without a book, under 200 ms to the first screen,\n"
      "under 16 ms, a display frame, from a key to its frame.)\n");
  fs::remove_all(dir);
}

}  // namespace bench
