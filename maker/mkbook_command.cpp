// mkbook's commands: build, unpack and info, with their usage, messages and exit codes.
#include "maker/mkbook_command.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>

#include "maker/book_file.h"
#include "maker/book_info.h"
#include "maker/book_source.h"
#include "maker/dictionary_source.h"
#include "maker/epub_export.h"
#include "maker/error_list.h"
#include "maker/html_export.h"
#include "maker/maker_error.h"
#include "maker/manifest.h"
#include "maker/new_files.h"
#include "maker/source_file.h"
#include "maker/text_export.h"
#include "maker/unpack.h"
#include "maker/web_export.h"
#include "platform/visible_text.h"

namespace maker {

namespace {

namespace fs = std::filesystem;

// Each command's synopsis and what its options do, for "mkbook --help" and "mkbook COMMAND
// --help"; the general usage lists every synopsis.
struct CommandHelp {
  // FindCommand compares this exactly, and the dispatch in RunMkbook tests the same word again, so
  // a command is renamed in both places.
  std::string_view name;
  // Holds no line break of its own; GeneralUsage and CommandUsage add what follows it.
  std::string_view synopsis;
  // Ends with its own line break, since CommandUsage puts nothing after it.
  std::string_view details;
};

// The order here is the order of the synopses in the general usage. The summaries in GeneralUsage,
// the option parsing in each command's function and the dispatch in RunMkbook are separate, so a
// new command or option needs its change there too.
constexpr CommandHelp kCommands[] = {
    {"build", "mkbook build SOURCE_DIR -o BOOK [--viewer PATH]",
     "compiles SOURCE_DIR/book.toml and the files it names into BOOK, a copy of the viewer with\n"
     "the book attached, made executable\n"
     "\n"
     "  -o BOOK        the book file to write (written under a temporary name, then renamed)\n"
     "  --viewer PATH  the viewer the book carries (default: the ebook file beside mkbook)\n"},
    {"unpack", "mkbook unpack BOOK DIR [--codepage N]",
     "writes BOOK's sources into DIR (book.toml, chapter texts, dictionary, font); never\n"
     "overwrites a file\n"
     "\n"
     "  --codepage N  the DOS code page of BOOK's texts (default: the one they are clearly in,\n"
     "                else 437)\n"},
    {"info", "mkbook info [--json] [--brief] [--codepage N] BOOK...",
     "shows each BOOK's chapters, sizes and offsets, and every fault found in it; the exit\n"
     "status is 0 when every BOOK is sound\n"
     "\n"
     "  --json   one JSON object per BOOK, one per line (the schema is in the manual)\n"
     "  --brief  the fixed records and the self-check only: no line counts, chapters unexpanded\n"
     "  --codepage N  the DOS code page of the texts (default: the one they are clearly in)\n"},
    {"export", "mkbook export [BOOK] [--html DIR] [--text DIR] [--epub FILE] [--web DIR] [--codepage N]",
     "publishes BOOK; never overwrites a file and refuses a damaged book\n"
     "\n"
     "  --html DIR   web pages that open from the disk: index.html, a page per chapter\n"
     "  --text DIR   each chapter as plain UTF-8 text, the marks taken out\n"
     "  --epub FILE  an EPUB 3 book for e-readers\n"
     "  --web DIR    DIR/index.html, one page that reads BOOK in any browser as the reader does;\n"
     "               without BOOK, the page that reads a book file dropped onto it\n"
     "  --codepage N  the DOS code page of BOOK's texts (default: the one they are clearly in,\n"
     "                else 437); the page of --web shows BOOK in it (default: the reader\n"
     "                guesses)\n"},
};

std::string GeneralUsage() {
  std::string usage = "usage: ";
  for (const CommandHelp& command : kCommands) {
    // The address comparison picks out the first entry. Later synopses get seven spaces, the width
    // of "usage: ", so that they line up under it.
    if (&command != kCommands) usage += "       ";
    usage += std::string(command.synopsis) + "\n";
  }
  usage +=
      "       mkbook --version\n"
      "\n"
      "build   compiles a book's sources into a book that runs by itself\n"
      "unpack  writes a book's sources back\n"
      "info    describes a book and every fault found in it\n"
      "export  publishes a book as web pages, plain texts, an EPUB or a page that reads it\n"
      "\n"
      "mkbook COMMAND --help shows a command's options.\n";
  return usage;
}

// Returns a pointer into the constant table, valid for the whole run, or null for an unknown name;
// RunMkbook then falls back to the general usage.
const CommandHelp* FindCommand(std::string_view name) {
  for (const CommandHelp& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

std::string CommandUsage(const CommandHelp& command) {
  return "usage: " + std::string(command.synopsis) + "\n\n" + std::string(command.details);
}

// Thrown for a wrong command line and caught in RunMkbook, which prints the message with the
// command's usage and returns kExitUsage. It does not derive from std::exception, so it needs a
// handler of its own. The commands throw it while still parsing, before they read or write a file.
struct UsageError {
  std::string message;
};

std::vector<std::uint8_t> ReadBytes(const fs::path& path, const SizeLimit& limit) {
  const std::string bytes = ReadWholeFile(path, limit);
  // Each char converts to its value modulo 256, so a byte held as -1 in a signed char comes out as
  // 255.
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// The book in the file at path; "not a book" and its like name the file.
BookView ReadBook(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path, kBookLimit);
  try {
    // Only the parsing is inside the try: a failure of ReadBytes passes through without a second
    // path put before its message.
    return ReadBookFile(bytes);
  } catch (const MakerError& e) {
    throw MakerError(platform::VisibleText(path) + ": " + e.what());
  }
}

// One file under two names (a link, "./x" and "x"), or one path once both are made absolute.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  // equivalent compares the files themselves and gives false with an error set when a path does
  // not exist. The comparison of normalised absolute paths covers that case, such as an output not
  // yet written: "x" and "./x" normalise to the same path.
  return fs::equivalent(a, b, error) ||
         fs::absolute(a).lexically_normal() == fs::absolute(b).lexically_normal();
}

std::string ErrnoText(int error_number) {
  // An errno of 0 would be described as success in a message about a failure, so it is told as a
  // general input/output error.
  return std::generic_category().message(error_number != 0 ? error_number : EIO);
}

// A file of this build's own beside the target, created exclusively: builds to one book at the
// same time each write their own and never one another's.
std::FILE* CreateTemporaryBeside(const fs::path& path, fs::path& temporary) {
  // Tries up to 100 random names and returns the open file, with its path in temporary. The caller
  // then owns both: the file must be closed, and the path renamed or removed.
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The suffix is a dot, eight hex digits and ".tmp", 13 characters and the terminator, which
    // fits in 16. A draw of 42 for "book" gives "book.0000002a.tmp".
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", random());
    temporary = path;
    // += appends to the file name itself, where / would make the suffix an entry inside a
    // directory. Staying in the target's directory also lets the later rename work within one file
    // system.
    temporary += suffix;
    errno = 0;
    if (std::FILE* file = std::fopen(temporary.c_str(), "wbx")) return file;
    // Only a name already taken is worth another draw; a missing directory or a refused permission
    // would fail the same way each time.
    if (errno != EEXIST) break;
  }
  throw MakerError(platform::VisibleText(path.string()) + ": cannot be written (" +
                   ErrnoText(errno) + ")");
}

// Written beside the target and renamed over it, so a failed write leaves no half book.
void WriteExecutable(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  fs::path temporary;
  std::FILE* out = CreateTemporaryBeside(path, temporary);
  // Closes the file whether or not the write succeeds, and on failure removes the temporary file
  // and throws, so the code below deals only with a complete, closed file.
  WriteAndClose(out, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                temporary, path);
  std::error_code error;
  // The execute bits are added before the rename, so the book is already executable when it
  // appears under its own name. The add option keeps the bits already there: 0644 becomes 0755.
  fs::permissions(temporary, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add, error);
  // Reuses the same error variable, so a failure of either step reaches the one clean-up below.
  // When the permissions cannot be set, the rename is not tried and an older book at the path
  // stays as it was.
  if (!error) fs::rename(temporary, path, error);
  if (error) {
    // The removal gets its own error code, so that error still holds the reason to report.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw MakerError(platform::VisibleText(path.string()) + ": cannot be written (" +
                     error.message() + ")");
  }
}

// Works in a fixed order: parse the arguments, refuse outputs that would replace the viewer or
// mkbook, read the sources, refuse an output that is one of them, build the book in memory, then
// write it. The target is touched only in the last step, so a fault found earlier leaves an
// existing book alone.
int Build(const std::vector<std::string>& args, const fs::path& default_viewer, std::ostream& out,
          std::ostream& err) {
  std::optional<fs::path> source_dir, output, viewer;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-o" || arg == "--viewer") {
      // Checked before ++i takes the next argument, which is accepted as it stands even when it
      // begins with a dash. An option given twice keeps its last path.
      if (i + 1 == args.size()) throw UsageError{arg + " needs a path"};
      (arg == "-o" ? output : viewer) = args[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError{"unknown option " + platform::VisibleText(arg)};
    } else if (source_dir) {
      throw UsageError{"one source directory only"};
    } else {
      source_dir = arg;
    }
  }
  if (!source_dir || !output) throw UsageError{"build needs SOURCE_DIR and -o BOOK"};
  // An empty argument does not count as an option in the loop above, so it can arrive here as
  // SOURCE_DIR or as an option's path.
  if (source_dir->empty() || output->empty() || (viewer && viewer->empty())) {
    throw UsageError{"SOURCE_DIR, BOOK and the viewer's PATH cannot be empty"};
  }
  if (!viewer) viewer = default_viewer;

  // A path that does not exist yet is not a directory, so a new BOOK passes.
  if (fs::is_directory(*output)) {
    throw MakerError(platform::VisibleText(output->string()) +
                     " is a directory; -o names the book file to write");
  }
  // The finished book is renamed over the output, which would replace the viewer that later builds
  // need.
  if (SameFile(*viewer, *output)) {
    throw MakerError(platform::VisibleText(output->string()) +
                     " is the viewer itself; choose another BOOK");
  }
  std::error_code ignored;
  // On Linux this link leads to the running program, whatever name it was started by. Where the
  // link does not exist, equivalent gives false with an error, and the build goes on.
  if (fs::equivalent("/proc/self/exe", *output, ignored)) {
    throw MakerError(platform::VisibleText(output->string()) +
                     " is this mkbook itself; choose another BOOK");
  }
  SourceNotes notes;
  const BookSource source = ReadBookDirectory(*source_dir, &notes);
  // Refused before anything is written: the author's sources are never replaced by the book.
  for (const fs::path& read : notes.filesRead) {
    if (SameFile(read, *output)) {
      throw MakerError(platform::VisibleText(output->string()) + " is " +
                       platform::VisibleText(read.string()) +
                       ", a file the build reads; choose another BOOK");
    }
  }
  for (const std::string& warning : notes.warnings) {
    err << "mkbook: warning: " << platform::VisibleLines(warning) << "\n";
  }
  // A book of one chapter stores no header: say so rather than drop the author's settings.
  const bool header_set = source.titleLines != decltype(source.titleLines){} ||
                          !source.startCommand.empty() || !source.exitCommand.empty();
  // This is only a warning: the book is still built, and the exit code stays kExitOk.
  if (source.chapters.size() == 1 && header_set) {
    err << "mkbook: warning: a book of one chapter has no title screen, menu or commands; its "
           "title lines and commands are not stored\n";
  }
  const std::vector<std::uint8_t> viewer_bytes = ReadBytes(*viewer, kViewerLimit);
  std::vector<std::uint8_t> book;
  try {
    book = BuildBook(source, viewer_bytes);
  } catch (const MakerError& e) {
    // Faults of the viewer file are named by its path.
    if (std::string(e.what()).starts_with("the viewer")) {
      throw MakerError(platform::VisibleText(viewer->string()) + ": " + e.what());
    }
    // A bare throw passes on the same exception with its own type, so RunMkbook's handlers can
    // still tell it apart.
    throw;
  }
  WriteExecutable(*output, book);
  out << platform::VisibleText(output->string()) << ": " << source.chapters.size() << " chapter"
      << (source.chapters.size() == 1 ? "" : "s") << ", " << book.size() << " bytes\n";
  return kExitOk;
}

// The book at path for unpack and export: damaged structure is refused with every fault named,
// a bad checksum or values the reader cuts are only warned of.
// --codepage N taken out of args; nothing when it is not there.
std::optional<std::string> TakeCodePageOption(std::vector<std::string>& args) {
  // Takes args by reference and removes each option with its value, so the callers' own parsing
  // and counts see only what is left. When the option is repeated the last value wins, and that is
  // the one checked below.
  std::optional<std::string> named;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--codepage") continue;
    if (i + 1 == args.size()) throw UsageError{"--codepage needs a code page number"};
    // Copied out before the erase, which destroys the argument.
    named = args[i + 1];
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    // The erase moved the next argument into position i, so the step back cancels the loop's ++i.
    // At i = 0 the unsigned index wraps to its largest value and the ++i brings it back to 0,
    // which is well defined.
    --i;
  }
  // Parsing the name here, before a book is opened, makes a bad number a usage error and lets
  // later callers use ParseCodePage's result without a null check.
  if (named && platform::ParseCodePage(*named) == nullptr) {
    throw UsageError{"--codepage must be one of " + platform::KnownCodePageList() + ", not " +
                     platform::VisibleText(*named)};
  }
  return named;
}

// The bytes of a book's texts: titles, chapters and the dictionary's words and definitions.
book::ByteCounts TextBytes(const BookView& view) {
  book::ByteCounts counts;
  if (view.header) {
    for (const std::string& line : view.header->titleLines) counts.Add(line);
  }
  for (const ChapterView& chapter : view.chapters) {
    counts.Add(chapter.entry.title);
    for (const std::string& line : chapter.lines) counts.Add(line);
  }
  if (!view.dictionary.bytes.empty()) {
    try {
      // The loop binds to a data member of the returned object, which keeps that temporary alive
      // until the loop ends. ReadDictionaryBlock finishes before the first entry is counted, so
      // when it throws, nothing of the dictionary has been added.
      for (const StoredDefinition& entry : ReadDictionaryBlock(view.dictionary.bytes).entries) {
        counts.Add(entry.word);
        for (const std::string& line : entry.lines) counts.Add(line);
      }
    } catch (const MakerError&) {
      // A damaged dictionary is reported elsewhere; the chapters still tell.
    }
  }
  return counts;
}

// The code page a book's texts are read in: the one named, else the one the guess is sure of,
// else 437.
void ChooseCodePage(BookView& view, const std::optional<std::string>& named) {
  // The guess is made and stored even when a page is named. With no name and no sure guess,
  // codePage stays as the reading of the book left it.
  view.guess = book::GuessCodePage(TextBytes(view));
  if (named) {
    view.codePage = platform::ParseCodePage(*named);
    // Records that the choice was the user's: SayCodePage then keeps silent, and Export passes the
    // page on to the web page.
    view.codePageNamed = true;
  } else if (view.guess.confident) {
    view.codePage = view.guess.page;
  }
}

// What unpack and export say of the code page they read the texts in, when it was guessed.
void SayCodePage(const BookView& view, std::ostream& out) {
  const platform::CodePage& page = *view.codePage;
  // Says nothing when the page was named or when the default is in use.
  if (!view.codePageNamed && view.guess.confident) {
    out << "code page " << page.number() << " (" << page.language()
        << "), guessed from the texts; --codepage N reads them in another\n";
  }
}

// Faults in the structure end in an exception that lists them all, with the checksum fault first
// when there is one. Without them, the checksum fault and the oddities become warnings on err and
// the view is returned. The word in not_done completes the message, as in "is not unpacked".
BookView ReadWholeBook(const std::string& path, std::string_view not_done, std::ostream& err) {
  BookView view = ReadBook(path);
  const std::string checksum = ChecksumFault(view);
  if (!view.faults.empty()) {
    std::string message = platform::VisibleText(path) + ": the book is damaged and is not " +
                          std::string(not_done) + ":";
    if (!checksum.empty()) message += "\n  " + checksum;
    for (const BookFault& fault : view.faults) message += "\n  " + fault.text;
    throw MakerError(message + "\n(mkbook info shows the whole structure)");
  }
  if (!checksum.empty())
    err << "mkbook: warning: " << platform::VisibleText(path) << ": " << checksum << "\n";
  for (const BookFault& oddity : view.oddities) {
    err << "mkbook: warning: " << platform::VisibleText(path) << ": " << oddity.text << "\n";
  }
  return view;
}

// Takes args by value because TakeCodePageOption shortens them. The code page has to be chosen
// before UnpackBook, which gets the view with that choice in it.
int Unpack(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> code_page = TakeCodePageOption(args);
  // Counted after --codepage and its number are gone, so the option may stand before, between or
  // after the two names.
  if (args.size() != 2) throw UsageError{"unpack needs BOOK and DIR"};
  BookView view = ReadWholeBook(args[0], "unpacked", err);
  ChooseCodePage(view, code_page);
  UnpackBook(view, args[1]);
  SayCodePage(view, out);
  out << platform::VisibleText(args[1]) << ": " << view.chapters.size() << " chapter"
      << (view.chapters.size() == 1 ? "" : "s") << " unpacked\n";
  return kExitOk;
}

// The file's last change in UTC, as an EPUB's dcterms:modified: the same file exported again
// gives the same EPUB.
std::string ModifiedTime(const fs::path& path) {
  namespace chrono = std::chrono;
  std::error_code error;
  const fs::file_time_type written = fs::last_write_time(path, error);
  // When the time cannot be read, this falls back to the epoch, 1970-01-01T00:00:00Z, rather than
  // failing the export.
  const auto time = error ? chrono::sys_seconds{}
                          : chrono::floor<chrono::seconds>(chrono::file_clock::to_sys(written));
  // floor rounds towards the past even before 1970, so the time of day below is never negative. At
  // 90061 seconds the day is 1970-01-02 and the remaining 3661 seconds give 01:01:01, written
  // 1970-01-02T01:01:01Z.
  const auto day = chrono::floor<chrono::days>(time);
  const chrono::year_month_day date(day);
  const chrono::hh_mm_ss clock(time - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

// The web reader's page: beside the viewer in a build, in share/ebook beside an installed one.
fs::path WebReaderPage(const fs::path& viewer) {
  const fs::path here = viewer.parent_path();
  // The first page found wins, so one beside the viewer goes before the installed one. For a
  // viewer at /usr/bin/ebook the second place is /usr/bin/../share/ebook/ebook-web.html.
  for (const fs::path& page : {here / "ebook-web.html", here / ".." / "share" / "ebook" / "ebook-web.html"}) {
    std::error_code error;
    // The form with an error code gives false for a path that cannot be examined, so the search
    // goes on to the next place.
    if (fs::is_regular_file(page, error)) return page;
  }
  throw MakerError("the web reader's page ebook-web.html is not beside the viewer " +
                   platform::VisibleText(viewer.string()) +
                   ": this mkbook was built without emscripten (install the Debian package "
                   "emscripten and build again)");
}

// Parses first, then loads the page template and the book, makes every requested format in memory,
// and writes last. Several formats can be asked for in one run and share a single reading of the
// book's structure.
int Export(std::vector<std::string> args, const fs::path& viewer, std::ostream& out,
           std::ostream& err, const TitlePicture& title_picture) {
  const std::optional<std::string> code_page = TakeCodePageOption(args);
  std::optional<std::string> book, html_dir, text_dir, epub_file, web_dir;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--html" || arg == "--text" || arg == "--web") {
      if (i + 1 == args.size()) throw UsageError{arg + " needs a directory"};
      (arg == "--html" ? html_dir : arg == "--text" ? text_dir : web_dir) = args[++i];
    } else if (arg == "--epub") {
      if (i + 1 == args.size()) throw UsageError{arg + " needs a file name"};
      epub_file = args[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError{"unknown option " + platform::VisibleText(arg)};
    } else if (book) {
      throw UsageError{"one book only"};
    } else {
      book = arg;
    }
  }
  // From here on at least one format is asked for, and the next test leaves --web as the only one
  // possible without BOOK. The code below relies on this when it uses *book for the EPUB.
  if (!html_dir && !text_dir && !epub_file && !web_dir) {
    throw UsageError{"export needs --html DIR, --text DIR, --epub FILE or --web DIR"};
  }
  if (!book && (html_dir || text_dir || epub_file)) {
    throw UsageError{"export needs BOOK for --html, --text and --epub"};
  }
  // Loaded ahead of the book, so a missing page stops the export before the book is read.
  const std::string page_template =
      web_dir ? ReadWholeFile(WebReaderPage(viewer), kViewerLimit) : std::string();
  BookView view;
  std::vector<std::uint8_t> bytes;
  if (book) {
    view = ReadWholeBook(*book, "exported", err);
    ChooseCodePage(view, code_page);
    SayCodePage(view, out);
    // The raw file is read again only for what needs it: the web page that carries the book, and
    // the title picture for the EPUB's cover. Otherwise bytes stays empty.
    if (web_dir || (epub_file && title_picture)) bytes = ReadBytes(*book, kBookLimit);
  }
  // All are made before any is written, so a fault leaves nothing half done.
  NewFiles html, text, web;
  std::vector<std::uint8_t> epub;
  if (html_dir) html = HtmlSite(view);
  if (text_dir) text = TextExport(view);
  if (epub_file) {
    // Without a title_picture function the cover is an empty vector, which stands for no cover.
    const std::vector<std::uint8_t> cover =
        title_picture ? title_picture(bytes, *view.codePage) : std::vector<std::uint8_t>{};
    epub = EpubBook(view, ModifiedTime(*book), cover);
  }
  if (web_dir) {
    // The code page named goes into the page; without one the reader guesses, as the viewer does.
    const platform::CodePage* named =
        book ? (view.codePageNamed ? view.codePage : nullptr)
             : (code_page ? platform::ParseCodePage(*code_page) : nullptr);
    web = {{"index.html", book ? WebPage(page_template, fs::path(*book).filename().string(), bytes,
                                         view, named)
                               : ReaderPage(page_template, named)}};
  }
  // The order of writing is fixed, HTML, text, EPUB, then web, whatever the order of the options.
  // Each result is reported once its files are written.
  if (html_dir) {
    WriteNewFiles(*html_dir, html, "export");
    out << platform::VisibleText(*html_dir) << ": " << html.size() << " files, open "
        << platform::VisibleText((fs::path(*html_dir) / "index.html").string()) << "\n";
  }
  if (text_dir) {
    WriteNewFiles(*text_dir, text, "export");
    out << platform::VisibleText(*text_dir) << ": " << text.size() << " text files\n";
  }
  if (epub_file) {
    WriteNewFile(*epub_file,
                 std::string_view(reinterpret_cast<const char*>(epub.data()), epub.size()),
                 "export");
    out << platform::VisibleText(*epub_file) << ": an EPUB of " << view.chapters.size()
        << " chapter" << (view.chapters.size() == 1 ? "" : "s") << ", " << epub.size()
        << " bytes\n";
  }
  if (web_dir) {
    WriteNewFiles(*web_dir, web, "export");
    out << platform::VisibleText(*web_dir) << ": open "
        << platform::VisibleText((fs::path(*web_dir) / "index.html").string()) << " in a browser"
        << (book ? "" : " and drop a book onto it") << "\n";
  }
  return kExitOk;
}

// One book of info: its description, or its JSON object; false unless the book is sound. A
// file that holds no book or cannot be read is told on err (in JSON, as its object).
bool InfoOfOne(const std::string& path, bool json, ReadDepth depth,
               const std::optional<std::string>& code_page, std::ostream& out, std::ostream& err) {
  // Set only once the file has been opened, so the JSON for an unusable file can tell one that was
  // opened, with its size, from one that was not.
  std::optional<std::uint64_t> size;
  try {
    BookFileBytes file(path);
    size = file.Size();
    // This is the overload that takes the opened file and a depth, not the ReadBook above that
    // puts the path before its messages. That is why the NotABookError handler below adds the path
    // itself.
    BookView view = ReadBook(file, depth);
    ChooseCodePage(view, code_page);
    out << (json ? BookJson(view, path) : DescribeBook(view, path));
    return BookSound(view);
  } catch (const NotABookError& e) {
    if (json) {
      out << UnusableFileJson(path, size, "not-a-book", e.what());
    } else {
      err << "mkbook: " << platform::VisibleText(path) << ": " << e.what() << "\n";
    }
  } catch (const MakerError& e) {
    // The message names the path already.
    if (json) {
      out << UnusableFileJson(path, size, "unreadable", e.what());
    } else {
      err << "mkbook: " << platform::VisibleLines(e.what()) << "\n";
    }
  }
  // Reached only from the handlers: a file that could not be read as a book counts as not sound.
  return false;
}

// Options apply to every BOOK wherever they stand, because all arguments are parsed before the
// first book is opened.
int Info(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> code_page = TakeCodePageOption(args);
  bool json = false;
  ReadDepth depth = ReadDepth::kWhole;
  std::vector<std::string> books;
  for (const std::string& arg : args) {
    if (arg == "--json") {
      json = true;
    } else if (arg == "--brief") {
      depth = ReadDepth::kRecords;
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError{"unknown option " + platform::VisibleText(arg)};
    } else {
      books.push_back(arg);
    }
  }
  if (books.empty()) throw UsageError{"info needs BOOK"};
  bool all_sound = true;
  for (std::size_t i = 0; i < books.size(); ++i) {
    // The blank line separates descriptions for people. In JSON it is left out, as each object is
    // a line of its own.
    if (i > 0 && !json) out << "\n";
    // The call stands on the left of && so that it runs for each book; the other way round, the
    // first unsound book would keep the rest from being shown.
    all_sound = InfoOfOne(books[i], json, depth, code_page, out, err) && all_sound;
  }
  return all_sound ? kExitOk : kExitFault;
}

}  // namespace

// Answers version and help requests first, then runs one command and turns its exceptions into
// messages on err and an exit code. The commands therefore throw freely and return a code only
// when they have run to the end.
int RunMkbook(std::vector<std::string> args, const std::filesystem::path& default_viewer,
              std::ostream& out, std::ostream& err, const TitlePicture& title_picture) {
  if (args.empty()) {
    err << GeneralUsage();
    return kExitUsage;
  }
  // Looked for only as the first argument, and before help, so "mkbook --version --help" prints
  // the version.
  if (args[0] == "--version" || args[0] == "-V") {
    out << "mkbook " << EBOOK_VERSION << "\n";
    return kExitOk;
  }
  // Asking for help anywhere ("mkbook build --help", "mkbook help build") is answered, not
  // refused: with the command's own options when a command is named.
  const bool help_asked = args[0] == "help" || std::any_of(args.begin(), args.end(), [](auto& a) {
                            return a == "-h" || a == "--help";
                          });
  if (help_asked) {
    // When the first argument is itself "--help", it names no command, FindCommand gives null and
    // the general usage is shown. An unknown name ends the same way, still with kExitOk.
    const std::string named = args[0] == "help" ? (args.size() > 1 ? args[1] : "") : args[0];
    const CommandHelp* command = FindCommand(named);
    out << (command ? CommandUsage(*command) : GeneralUsage());
    return kExitOk;
  }
  // Copied before the erase because both the dispatch and the UsageError handler need the name
  // after it has left args.
  const std::string command = args[0];
  args.erase(args.begin());
  try {
    if (command == "build") return Build(args, default_viewer, out, err);
    if (command == "unpack") return Unpack(args, out, err);
    if (command == "info") return Info(args, out, err);
    if (command == "export") return Export(args, default_viewer, out, err, title_picture);
    throw UsageError{"unknown command " + platform::VisibleText(command)};
  } catch (const SourceErrors& errors) {
    // Source faults are printed one to a line, so that a single build can show several of them.
    for (const std::string& line : errors.ShownLines()) {
      err << "mkbook: " << platform::VisibleLines(line) << "\n";
    }
    return kExitFault;
  } catch (const UsageError& e) {
    // An unknown command is thrown as a UsageError too; it has no table entry, so the general
    // usage follows its message.
    const CommandHelp* help = FindCommand(command);
    err << "mkbook: " << platform::VisibleLines(e.message) << "\n"
        << (help ? CommandUsage(*help) : GeneralUsage());
    return kExitUsage;
  } catch (const std::exception& e) {
    // A message names its files as they are shown already; a library's own (a file system
    // error) may hold them as they are.
    err << "mkbook: " << platform::VisibleLines(e.what()) << "\n";
    return kExitFault;
  }
}

}  // namespace maker
