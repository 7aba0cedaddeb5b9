// mkbook's commands: build, unpack and info, with their usage, messages and exit codes.
#include "maker/mkbook_command.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "maker/book_file.h"
#include "maker/book_info.h"
#include "maker/book_source.h"
#include "maker/manifest.h"
#include "maker/source_file.h"
#include "maker/unpack.h"

namespace maker {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: mkbook build SOURCE_DIR -o BOOK [--viewer PATH]\n"
    "       mkbook unpack BOOK DIR\n"
    "       mkbook info BOOK\n"
    "\n"
    "build   compiles SOURCE_DIR/book.toml and the files it names into BOOK, a copy of the\n"
    "        viewer (default: the ebook file beside mkbook) with the book attached\n"
    "unpack  writes BOOK's sources into DIR (book.toml, chapter texts, dictionary, font)\n"
    "info    shows BOOK's chapters, sizes and offsets, and every fault found in it\n";

struct UsageError {
  std::string message;
};

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  const std::string bytes = ReadWholeFile(path);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// The book in the file at path; "not a book" and its like name the file.
BookView ReadBook(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  try {
    return ReadBookFile(bytes);
  } catch (const MakerError& e) {
    throw MakerError(path + ": " + e.what());
  }
}

// One file under two names (a link, "./x" and "x"), or one path once both are made absolute.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error) ||
         fs::absolute(a).lexically_normal() == fs::absolute(b).lexically_normal();
}

// Written beside the target and renamed over it, so a failed write leaves no half book.
void WriteExecutable(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  fs::path temporary = path;
  temporary += ".mkbook-tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw MakerError(path.string() + ": cannot be written");
    }
  }
  std::error_code error;
  fs::permissions(temporary, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add, error);
  if (!error) fs::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw MakerError(path.string() + ": cannot be written (" + error.message() + ")");
  }
}

int Build(const std::vector<std::string>& args, const fs::path& default_viewer, std::ostream& out,
          std::ostream& err) {
  std::optional<fs::path> source_dir, output, viewer;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-o" || arg == "--viewer") {
      if (i + 1 == args.size()) throw UsageError{arg + " needs a path"};
      (arg == "-o" ? output : viewer) = args[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError{"unknown option " + arg};
    } else if (source_dir) {
      throw UsageError{"one source directory only"};
    } else {
      source_dir = arg;
    }
  }
  if (!source_dir || !output) throw UsageError{"build needs SOURCE_DIR and -o BOOK"};
  if (!viewer) viewer = default_viewer;

  if (fs::is_directory(*output)) {
    throw MakerError(output->string() + " is a directory; -o names the book file to write");
  }
  if (SameFile(*viewer, *output)) {
    throw MakerError(output->string() + " is the viewer itself; choose another BOOK");
  }
  SourceNotes notes;
  const BookSource source = ReadBookDirectory(*source_dir, &notes);
  // Refused before anything is written: the author's sources are never replaced by the book.
  for (const fs::path& read : notes.filesRead) {
    if (SameFile(read, *output)) {
      throw MakerError(output->string() + " is " + read.string() +
                       ", a file the build reads; choose another BOOK");
    }
  }
  for (const std::string& warning : notes.warnings) err << "mkbook: warning: " << warning << "\n";
  // A book of one chapter stores no header: say so rather than drop the author's settings.
  const bool header_set = source.titleLines != decltype(source.titleLines){} ||
                          !source.startCommand.empty() || !source.exitCommand.empty();
  if (source.chapters.size() == 1 && header_set) {
    err << "mkbook: warning: a book of one chapter has no title screen, menu or commands; its "
           "title lines and commands are not stored\n";
  }
  const std::vector<std::uint8_t> viewer_bytes = ReadBytes(*viewer);
  std::vector<std::uint8_t> book;
  try {
    book = BuildBook(source, viewer_bytes);
  } catch (const MakerError& e) {
    // Faults of the viewer file are named by its path.
    if (std::string(e.what()).starts_with("the viewer")) {
      throw MakerError(viewer->string() + ": " + e.what());
    }
    throw;
  }
  WriteExecutable(*output, book);
  out << output->string() << ": " << source.chapters.size() << " chapter"
      << (source.chapters.size() == 1 ? "" : "s") << ", " << book.size() << " bytes\n";
  return kExitOk;
}

int Unpack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) throw UsageError{"unpack needs BOOK and DIR"};
  const BookView view = ReadBook(args[0]);
  const std::string checksum = ChecksumFault(view);
  if (!view.faults.empty()) {
    std::string message = args[0] + ": the book is damaged and is not unpacked:";
    if (!checksum.empty()) message += "\n  " + checksum;
    for (const std::string& fault : view.faults) message += "\n  " + fault;
    throw MakerError(message + "\n(mkbook info shows the whole structure)");
  }
  if (!checksum.empty()) err << "mkbook: warning: " << args[0] << ": " << checksum << "\n";
  for (const std::string& oddity : view.oddities) {
    err << "mkbook: warning: " << args[0] << ": " << oddity << "\n";
  }
  UnpackBook(view, args[1]);
  out << args[1] << ": " << view.chapters.size() << " chapter"
      << (view.chapters.size() == 1 ? "" : "s") << " unpacked\n";
  return kExitOk;
}

int Info(const std::vector<std::string>& args, std::ostream& out) {
  if (args.size() != 1) throw UsageError{"info needs BOOK"};
  const BookView view = ReadBook(args[0]);
  out << DescribeBook(view, args[0]);
  const bool sound = view.faults.empty() && view.oddities.empty() && ChecksumFault(view).empty();
  return sound ? kExitOk : kExitFault;
}

}  // namespace

int RunMkbook(std::vector<std::string> args, const std::filesystem::path& default_viewer,
              std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << kUsage;
    return kExitUsage;
  }
  // Asking for help anywhere ("mkbook build --help") is answered, not refused.
  for (const std::string& arg : args) {
    if (arg == "-h" || arg == "--help" || args[0] == "help") {
      out << kUsage;
      return kExitOk;
    }
  }
  const std::string command = args[0];
  args.erase(args.begin());
  try {
    if (command == "build") return Build(args, default_viewer, out, err);
    if (command == "unpack") return Unpack(args, out, err);
    if (command == "info") return Info(args, out);
    throw UsageError{"unknown command " + command};
  } catch (const UsageError& e) {
    err << "mkbook: " << e.message << "\n" << kUsage;
    return kExitUsage;
  } catch (const std::exception& e) {
    err << "mkbook: " << e.what() << "\n";
    return kExitFault;
  }
}

}  // namespace maker
