// The ebook program's entry. A book executable (ebook with book data behind it) is that book;
// the bare viewer reads a book kept in a separate file: one made by mkbook, or a DOS book's .EXE.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/book_file_check.h"
#include "app/display_choice.h"
#include "app/run_program.h"
#include "app/toolkit_demo.h"
#include "platform/file_kind.h"
#include "platform/settings.h"
#include "platform/terminal/host_machine.h"
#include "platform/visible_text.h"
#include "platform/window/window_machine.h"

namespace {

constexpr const char* kUsage =
    "Usage: ebook BOOKFILE [CHAPTER]   read a book (one made by mkbook, or a DOS book's .EXE)\n"
    "       ebook --window BOOKFILE [CHAPTER]   read it in a window of its own\n"
    "       ebook --allow-commands BOOKFILE [CHAPTER]   run the book's commands without asking\n"
    "       ebook --codepage N BOOKFILE [CHAPTER]   read it in DOS code page N (437, 866, ...)\n"
    "       ebook --demo               show the screen toolkit (developer test mode)\n"
    "       ebook --version | --help\n"
    "\n"
    "A book made by mkbook is a program of its own: run it as BOOK [CHAPTER].\n"
    "Keys in a chapter: arrows, PgUp, PgDn, Home, End, F find, N find next, G go to line,\n"
    "H hypertext, F1 help, Q or Esc leave.\n"
    "Settings: EBOOK_HEAP_KB, the reader's working memory in KB (default 512);\n"
    "EBOOK_ESCDELAY_MS, how long Esc waits for the rest of a key sequence (default 200);\n"
    "EBOOK_DISPLAY=window or terminal (default: the window when started without a terminal);\n"
    "EBOOK_CODEPAGE=N, the DOS code page of the book's text (default: 437, or the one its text\n"
    "clearly is in);\n"
    "EBOOK_SCREENSHOT=FILE.png, where F12 in the window writes a picture of it.\n";

// Messages name the program as it was started: "./guide: ..." for a book run by its own name,
// "ebook: ..." for the bare viewer.
std::string program_name = "ebook";
// Where the locale is not UTF-8, a message's bytes of UTF-8 characters are written as \xHH: on
// a terminal of 8-bit characters some of them are controls.
bool messages_in_utf8 = true;

// A message with the names from outside in it shown visibly already (platform::VisibleText);
// the program's own name, a library's words, and the locale are seen to here.
void SayAs(const std::string& name, const std::string& text) {
  std::string line = platform::VisibleText(name) + ": " + platform::VisibleLines(text);
  if (!messages_in_utf8) line = platform::AsciiEscaped(line);
  std::fprintf(stderr, "%s\n", line.c_str());
}

void Say(const std::string& text) { SayAs(program_name, text); }

// The file this process runs from; argv[0] when the system does not say.
std::string OwnExecutablePath(const char* argv0) {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(argv0) : path.string();
}

// What the file holds behind its executable image. Read before the terminal is taken over, so
// --help and --version work anywhere.
// C stdio rather than a file stream: a stream sets up the C++ locales, which costs start-up time
// and the resident pages of a large part of the C++ library.
app::Carried WhatFileCarries(const std::string& path, bool own_file) {
  const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"),
                                                                &std::fclose);
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (!file || error) return app::Carried::Nothing;
  const auto read_at = [&](std::uint64_t at, std::span<std::uint8_t> into) {
    return at <= static_cast<std::uint64_t>(LONG_MAX) &&
           std::fseek(file.get(), static_cast<long>(at), SEEK_SET) == 0 &&
           std::fread(into.data(), 1, into.size(), file.get()) == into.size();
  };
  return app::WhatFileCarries(read_at, size, own_file);
}

// A bad setting is said before the terminal is taken over, and the reader reads it before the
// screen is taken.
void ReportSettingProblems(const platform::Settings& settings) {
  if (settings.problems.empty()) return;
  for (const std::string& problem : settings.problems) {
    Say(problem);
  }
  std::fputs("Press Enter to go on. ", stderr);
  for (int c = std::getchar(); c != EOF && c != '\n';) c = std::getchar();
}

// The code page the reader names (--codepage, else EBOOK_CODEPAGE); nothing when neither is
// given. A value that names no known code page ends the program before the screen is taken.
std::optional<const platform::CodePage*> ChosenCodePage(const std::optional<std::string>& option,
                                                        const platform::Settings& settings) {
  if (!option && !settings.code_page) return std::nullopt;
  const std::string value = option ? *option : *settings.code_page;
  if (const platform::CodePage* page = platform::ParseCodePage(value)) return page;
  throw std::runtime_error((option ? std::string("--codepage") : std::string("EBOOK_CODEPAGE")) +
                           " must be one of the code pages " + platform::KnownCodePageList() +
                           ", not \"" + platform::VisibleText(value) + "\"");
}

// The terminal, or the window (titled with the book's name) when that is the display chosen.
std::unique_ptr<platform::Machine> CreateMachine(const platform::Settings& settings,
                                                 bool window_option, const std::string& book) {
  const bool on_terminal = platform::terminal::StandardStreamsAreTerminal();
  const app::DisplayChoice choice =
      app::ChooseDisplay(settings.display, window_option, on_terminal, settings.graphical_display);
  if (!choice.warning.empty()) Say(choice.warning);
  if (choice.display == app::Display::Terminal) {
    return platform::terminal::CreateHostMachine(settings);
  }
  platform::window::WindowOptions options;
  options.title = book.starts_with("-") ? "ebook" : std::filesystem::path(book).filename().string();
  options.screenshot_path = settings.screenshot_path;
  options.program_name = program_name;
  options.video_driver_named = settings.video_driver_named;
  options.wayland_display_named = settings.wayland_display;
  try {
    return platform::window::CreateWindowMachine(settings, options);
  } catch (const std::runtime_error& error) {
    if (!on_terminal) throw;
    // Started from a terminal, the reader is told the book reads there as well.
    throw std::runtime_error(
        std::string(error.what()) + "\n" + program_name + ": the book can be read in this " +
        (window_option ? "terminal without --window" : "terminal with EBOOK_DISPLAY=terminal"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (argc > 0 && argv[0][0] != '\0') program_name = argv[0];
  const platform::Settings settings = platform::ReadSettingsFromEnvironment();
  messages_in_utf8 = platform::LocaleIsUtf8(settings);
  const std::string self = OwnExecutablePath(argv[0]);
  // An own file whose header is damaged is still this program's book: the self-check says so.
  const bool own_book = WhatFileCarries(self, true) != app::Carried::Nothing;
  bool window_option = false;
  bool allow_commands = false;  // a book from elsewhere runs its commands without asking
  std::optional<std::string> code_page_option;
  while (!own_book && !args.empty() &&
         (args[0] == "--window" || args[0] == "--allow-commands" || args[0] == "--codepage")) {
    if (args[0] == "--codepage") {
      if (args.size() < 2) {
        std::fprintf(stderr, "ebook: --codepage needs a code page number\n%s", kUsage);
        return 2;
      }
      code_page_option = args[1];
      args.erase(args.begin());
    } else {
      (args[0] == "--window" ? window_option : allow_commands) = true;
    }
    args.erase(args.begin());
  }
  if (!own_book) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
      std::fputs(kUsage, args.empty() ? stderr : stdout);
      return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
      std::printf("ebook %s\n", EBOOK_VERSION);
      return 0;
    }
    if (args[0].starts_with("-") && args[0] != "--demo") {
      Say("unknown option " + platform::VisibleText(args[0]));
      std::fputs(kUsage, stderr);
      return 2;
    }
    if (args[0] != "--demo") {
      std::error_code error;
      if (!std::filesystem::exists(args[0], error)) {
        Say(platform::VisibleText(args[0]) + ": no such book file");
        return 2;
      }
      if (const std::string kind =
              platform::NotARegularFile(std::filesystem::status(args[0], error).type());
          !kind.empty()) {
        Say(platform::VisibleText(args[0]) + " is " + kind + ", not a book file");
        return 2;
      }
      if (const std::string refusal =
              app::RefusalOf(WhatFileCarries(args[0], false), platform::VisibleText(args[0]));
          !refusal.empty()) {
        Say(refusal);
        return 2;
      }
    }
  }
  std::optional<const platform::CodePage*> code_page;
  try {
    code_page = ChosenCodePage(code_page_option, settings);
  } catch (const std::runtime_error& error) {
    SayAs("ebook", error.what());
    return 2;
  }
  try {
    ReportSettingProblems(settings);
    const std::size_t heap_bytes = settings.heap_bytes;
    auto machine = CreateMachine(settings, window_option, own_book ? self : args[0]);
    if (code_page) machine->SetCodePage(**code_page);
    const app::CodePageChoice choice =
        code_page ? app::CodePageChoice::Named : app::CodePageChoice::Guessed;
    if (own_book) {
      args.insert(args.begin(), self);
      return app::RunProgram(*machine, args, heap_bytes, exec::CommandConsent::Allowed, choice);
    }
    if (args[0] == "--demo") {
      return app::RunProgram(*machine, {self}, app::RunToolkitDemo, heap_bytes);
    }
    // The bare viewer: BOOKFILE is read as if it were running, CHAPTER is its argument 1. The
    // book is data from elsewhere: its commands run only with the reader's consent.
    return app::RunProgram(
        *machine, args, heap_bytes,
        allow_commands ? exec::CommandConsent::Allowed : exec::CommandConsent::Ask, choice);
  } catch (const std::exception& error) {
    Say(error.what());
    return 2;
  }
}
