// mkbook's command line end to end on real files: exit codes, messages, the written book; books
// in other code pages than 437 built, guessed, exported and unpacked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "book/code_page_guess.h"
#include "maker/book_source.h"
#include "maker/code_page_text.h"
#include "maker/manifest.h"
#include "maker/mkbook_command.h"
#include "mkbook/title_picture.h"
#include "platform/builtin_font.h"
#include "platform/cp437.h"
#include "support/code_page_books.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// What one run leaves behind. The two streams are kept apart because the tests check which of them
// a message goes to.
struct Outcome {
  int code = 0;
  std::string out;
  std::string err;
};

// GoogleTest makes a new fixture for each test, so each starts with its own temporary directory, a
// bare stub as the viewer and a sound two-chapter source under src. Tests may therefore spoil or
// replace these files without touching one another.
class MkbookCommand : public testing::Test {
 protected:
  MkbookCommand() {
    const std::vector<std::uint8_t> stub = maker::MinimalDosStub();
    viewer_ = dir_.Write("viewer.exe", std::string(stub.begin(), stub.end()));
    dir_.Write("src/book.toml",
               "[title]\nlines = [\"T\"]\n[[chapter]]\ntitle = \"One\"\nfile = \"one.txt\"\n"
               "[[chapter]]\ntitle = \"Two\"\nfile = \"two.txt\"\n");
    dir_.Write("src/one.txt", "first\n");
    dir_.Write("src/two.txt", "second\nchapter\n");
  }

  // Runs the command inside the test process, with string streams in place of the terminal. No
  // program is started, so /proc/self/exe and the working directory are those of the test itself.
  Outcome Mkbook(std::vector<std::string> args) {
    std::ostringstream out, err;
    Outcome run;
    // As mkbook's main gives it: the EPUB's cover from the reader's title screen.
    run.code = maker::RunMkbook(std::move(args), viewer_, out, err, mkbook::TitleScreenPng);
    run.out = out.str();
    run.err = err.str();
    return run;
  }

  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }

  // Binary mode keeps every byte as stored. A file that cannot be opened reads as an empty string,
  // so a test that compares two files should first check the exit code of the run that wrote them.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  test_support::TempDir dir_;
  fs::path viewer_;
};

TEST_F(MkbookCommand, BuildsAnExecutableBookThatInfoFindsSound) {
  const Outcome build = Mkbook({"build", Path("src"), "-o", Path("book.exe")});
  ASSERT_EQ(build.code, maker::kExitOk) << build.err;
  EXPECT_NE(build.out.find("2 chapters"), std::string::npos) << build.out;
  // The permission bits are masked and compared with none: the owner must be able to run the book,
  // as it is a program with the data attached behind it.
  EXPECT_NE(fs::status(Path("book.exe")).permissions() & fs::perms::owner_exec, fs::perms::none);
  // The book has to begin with the viewer unchanged, byte for byte; the data is only added after
  // it.
  EXPECT_EQ(Read(Path("book.exe")).substr(0, maker::kDosStubSize), Read(viewer_.string()));

  const Outcome info = Mkbook({"info", Path("book.exe")});
  EXPECT_EQ(info.code, maker::kExitOk) << info.out;
  EXPECT_NE(info.out.find("Faults: none"), std::string::npos) << info.out;

  const Outcome unpack = Mkbook({"unpack", Path("book.exe"), Path("back")});
  ASSERT_EQ(unpack.code, maker::kExitOk) << unpack.err;
  // Unpacking numbers the chapters afresh: the source was two.txt, but as the second chapter it
  // comes back as chapter02.txt.
  EXPECT_EQ(Read(Path("back/chapter02.txt")), "second\nchapter\n");
}

TEST_F(MkbookCommand, ReportsADamagedBook) {
  ASSERT_EQ(Mkbook({"build", Path("src"), "-o", Path("book.exe")}).code, maker::kExitOk);
  std::string bytes = Read(Path("book.exe"));
  // size - 6 is the last byte the self-check adds up, just ahead of the five-byte trailer.
  // Flipping its lowest bit changes the sum by one and leaves every record's offset and length as
  // it was.
  bytes[bytes.size() - 6] ^= 1;
  dir_.Write("book.exe", bytes);
  const Outcome info = Mkbook({"info", Path("book.exe")});
  EXPECT_EQ(info.code, maker::kExitFault);
  EXPECT_NE(info.out.find("bad checksum"), std::string::npos) << info.out;
  // The texts are whole: unpack goes on and warns.
  const Outcome unpack = Mkbook({"unpack", Path("book.exe"), Path("back")});
  EXPECT_EQ(unpack.code, maker::kExitOk);
  EXPECT_NE(unpack.err.find("warning"), std::string::npos) << unpack.err;
}

// Splits at line ends and drops them. A final line end adds no empty entry, so "a\nb\n" and "a\nb"
// both give two lines, and empty text gives none. That makes the size of the result a count of
// messages.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(MkbookCommand, InfoListsAFolderOfFilesOneJsonObjectALine) {
  ASSERT_EQ(Mkbook({"build", Path("src"), "-o", Path("book.exe")}).code, maker::kExitOk);
  std::string bytes = Read(Path("book.exe"));
  const std::string odd_name = Path("a \"quoted\" \xff name");
  // Write takes a name relative to the temporary directory, so only the last part of the full path
  // is handed over. The book is stored here before its bytes are damaged below, so this copy stays
  // sound while bad.exe does not.
  dir_.Write(fs::path(odd_name).filename().string(), bytes);
  bytes[bytes.size() - 6] ^= 1;
  dir_.Write("bad.exe", bytes);
  const std::vector<std::string> files = {Path("book.exe"), Path("bad.exe"), Path("src/one.txt"),
                                          Path("none"), odd_name};
  std::vector<std::string> args = {"info", "--json"};
  args.insert(args.end(), files.begin(), files.end());
  const Outcome run = Mkbook(args);
  EXPECT_EQ(run.code, maker::kExitFault) << "not every file is a sound book";
  // A file that is missing or no book is reported as an object on standard output too. Nothing
  // goes to standard error, so a script reading the JSON gets one line for each file, in the order
  // given.
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), files.size()) << run.out;
  // Parts that must appear in the line of the same index: a sound book, a damaged one, a text file
  // (6 bytes, "first" and its line end), a missing file, and a name with quotes and a stray byte.
  // JSON must be valid Unicode, so that byte 0xFF becomes U+FFFD.
  const std::vector<std::vector<std::string>> holds = {
      {"{\"file\":\"" + Path("book.exe") + "\",", "\"kind\":\"dos\"", "\"format\":\"MZ\"",
       "\"title\":[\"T\",\"\",\"\"]", "{\"number\":2,\"title\":\"Two\"", "\"lines\":2,",
       "\"command\":null", "\"dictionary\":null", "\"result\":\"good\"", "\"faults\":[]",
       "\"sound\":true}"},
      {"\"result\":\"bad\"", "\"faults\":[{\"kind\":\"checksum\",\"where\":\"the trailer\"",
       "\"sound\":false}"},
      {"\"kind\":\"not-a-book\"", "\"size\":6,", "\"reason\":\"not a book: "},
      {"\"kind\":\"unreadable\"", "\"size\":null,", "No such file or directory"},
      {"a \\\"quoted\\\" \\uFFFD name\"", "\"sound\":true}"},
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(lines[i].front(), '{');
    EXPECT_EQ(lines[i].back(), '}');
    for (const std::string& part : holds[i]) {
      EXPECT_NE(lines[i].find(part), std::string::npos) << part << " in " << lines[i];
    }
  }

  // Brief: the same objects without the line counts.
  args.insert(args.begin() + 1, "--brief");
  const std::vector<std::string> brief = Lines(Mkbook(args).out);
  ASSERT_EQ(brief.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string expected = lines[i];
    // Derives the brief form from the full one by cutting each "lines" key through the comma after
    // its number: "lines":2, goes as a whole. This relies on another key following the count.
    // Objects without chapters lose nothing and must be the same in both forms.
    for (std::size_t at; (at = expected.find("\"lines\":")) != std::string::npos;) {
      expected.erase(at, expected.find(',', at) + 1 - at);
    }
    EXPECT_EQ(brief[i], expected);
  }

  // Every book sound: status 0; plain info lists each in turn.
  EXPECT_EQ(Mkbook({"info", "--json", Path("book.exe"), odd_name}).code, maker::kExitOk);
  const Outcome plain = Mkbook({"info", Path("book.exe"), odd_name});
  EXPECT_EQ(plain.code, maker::kExitOk);
  EXPECT_EQ(plain.out.find(Path("book.exe") + ": "), 0u) << plain.out;
  // A blank line parts one report from the next. In plain output the stray byte is shown as \xff,
  // unlike in the JSON, and the quotes stay as they are.
  EXPECT_NE(plain.out.find("Faults: none\n\n" + Path("a \"quoted\" \\xff name") + ": "),
            std::string::npos)
      << plain.out;
  EXPECT_NE(Mkbook({"info", "--brief", Path("book.exe")}).out.find("  2  "), std::string::npos);
}

TEST_F(MkbookCommand, KeepsTheOldBookWhenABuildFails) {
  ASSERT_EQ(Mkbook({"build", Path("src"), "-o", Path("book.exe")}).code, maker::kExitOk);
  const std::string before = Read(Path("book.exe"));
  // 90 characters is nine over the limit of 81, and the message points at column 82, the first one
  // too many.
  dir_.Write("src/two.txt", std::string(90, 'x') + "\n");
  const Outcome failed = Mkbook({"build", Path("src"), "-o", Path("book.exe")});
  EXPECT_EQ(failed.code, maker::kExitFault);
  EXPECT_NE(failed.err.find("two.txt:1:82: the line is 90 characters"), std::string::npos)
      << failed.err;
  // The failed build must leave the book of the earlier one byte for byte, so nothing may be
  // written to the target before the sources have passed.
  EXPECT_EQ(Read(Path("book.exe")), before);
}

TEST_F(MkbookCommand, AnswersWrongUseAndBadInputWithTheirCodes) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  };
  // Usage mistakes and failures have separate codes. No book.exe is built in this test, yet the
  // export rows that name it expect the usage code: the arguments are judged before any file is
  // opened. The rows share one directory, and none may need what another leaves behind.
  const Case cases[] = {
      {{}, maker::kExitUsage, "usage: mkbook"},
      {{"make"}, maker::kExitUsage, "unknown command make"},
      {{"build", Path("src")}, maker::kExitUsage, "build needs SOURCE_DIR and -o BOOK"},
      {{"build", Path("src"), "-o"}, maker::kExitUsage, "-o needs a path"},
      {{"build", Path("src"), "-x", "y"}, maker::kExitUsage, "unknown option -x"},
      {{"info"}, maker::kExitUsage, "info needs BOOK"},
      {{"unpack", "a"}, maker::kExitUsage, "unpack needs BOOK and DIR"},
      {{"export", Path("book.exe")}, maker::kExitUsage, "export needs --html DIR, --text DIR, --epub"},
      {{"export", Path("book.exe"), "--epub"}, maker::kExitUsage, "--epub needs a file name"},
      {{"export", "--html", Path("site")}, maker::kExitUsage, "export needs BOOK for --html"},
      {{"export", "--web", Path("page")}, maker::kExitFault, "ebook-web.html is not beside the viewer"},
      {{"export", Path("book.exe"), "--html"}, maker::kExitUsage, "--html needs a directory"},
      {{"export", Path("src/one.txt"), "--html", Path("site")}, maker::kExitFault, "not a book"},
      {{"build", Path("none"), "-o", Path("b")},
       maker::kExitFault,
       "book.toml: cannot be read (No such file or directory)"},
      {{"build", Path("src"), "-o", viewer_.string()}, maker::kExitFault, "is the viewer itself"},
      {{"build", Path("src"), "-o", Path("b"), "--viewer", Path("src/one.txt")},
       maker::kExitFault,
       "one.txt: the viewer is not an executable"},
      {{"info", Path("src/one.txt")}, maker::kExitFault, "one.txt: not a book"},
      {{"info", viewer_.string()}, maker::kExitFault, "nothing is attached"},
  };
  for (const Case& c : cases) {
    const Outcome run = Mkbook(c.args);
    EXPECT_EQ(run.code, c.code) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // One row above names the viewer as the target. Writing there would append a book to it, so the
  // size must still be that of the bare stub.
  EXPECT_EQ(Read(viewer_.string()).size(), maker::kDosStubSize) << "the viewer is untouched";
}

TEST_F(MkbookCommand, AnswersHelpAndVersion) {
  struct Case {
    std::vector<std::string> args;
    const char* shows;       // the usage shown begins with this
    const char* leaves_out;  // and does not hold this
  };
  // The general help shows each command's usage without the option details; the help of one
  // command leaves out the others. In the last row --help stands where --html expects its
  // directory, and still counts as a call for help.
  const Case cases[] = {
      {{"--help"}, "usage: mkbook build SOURCE_DIR", "--viewer PATH  "},
      {{"help"}, "usage: mkbook build SOURCE_DIR", "--viewer PATH  "},
      {{"build", "--help"}, "usage: mkbook build SOURCE_DIR", "mkbook unpack"},
      {{"help", "export"}, "usage: mkbook export [BOOK]", "mkbook build"},
      {{"info", "-h"}, "usage: mkbook info", "mkbook export"},
      {{"export", Path("book.exe"), "--html", "--help"}, "usage: mkbook export", "mkbook info"},
  };
  for (const Case& c : cases) {
    const Outcome help = Mkbook(c.args);
    EXPECT_EQ(help.code, maker::kExitOk) << c.shows;
    // rfind with position 0 can match only at the very start, so this reads as "begins with".
    EXPECT_EQ(help.out.rfind(c.shows, 0), 0u) << help.out;
    EXPECT_EQ(help.out.find(c.leaves_out), std::string::npos) << help.out;
  }
  EXPECT_NE(Mkbook({"build", "--help"}).out.find("--viewer PATH  the viewer"), std::string::npos);

  const Outcome version = Mkbook({"--version"});
  EXPECT_EQ(version.code, maker::kExitOk);
  EXPECT_EQ(version.out, std::string("mkbook ") + EBOOK_VERSION + "\n");

  const Outcome wrong = Mkbook({"unpack", "a"});
  // The usage must start right after the first line end, which makes the error itself line one.
  // Were both texts absent, npos would be compared with npos + 1, which is 0, and the check would
  // still fail.
  EXPECT_EQ(wrong.err.find("usage: mkbook unpack BOOK DIR"), wrong.err.find('\n') + 1)
      << "a wrong use shows that command's usage: " << wrong.err;
}

TEST_F(MkbookCommand, NeverWritesTheBookOverAFileTheBuildReads) {
  dir_.Write("full/book.toml",
             "dictionary = \"words.txt\"\nfont = \"f.bin\"\n"
             "[[chapter]]\ntitle = \"A\"\nfile = \"a.txt\"\n");
  dir_.Write("full/a.txt", "a |word|\n");
  dir_.Write("full/words.txt", "@ word\nmeaning\n");
  dir_.Write("full/f.bin", std::string(4096, 'f'));
  // A second name for a chapter file. Together with the path that runs through "..", it shows that
  // the comparison is of files and not of spellings: writing through the link would destroy a.txt
  // just the same.
  fs::create_symlink(Path("full/a.txt"), Path("link.txt"));
  for (const char* target : {"full/book.toml", "full/a.txt", "full/words.txt", "full/f.bin",
                             "full/../full/./a.txt", "link.txt"}) {
    // Read afresh for each target, since the check after the run must show that this very file was
    // left alone.
    const std::string before = Read(Path(target));
    const Outcome run = Mkbook({"build", Path("full"), "-o", Path(target)});
    EXPECT_EQ(run.code, maker::kExitFault) << target;
    EXPECT_NE(run.err.find("a file the build reads; choose another BOOK"), std::string::npos)
        << run.err;
    EXPECT_EQ(Read(Path(target)), before) << target;
  }
  // A directory is no place for a book, whether it is the source directory itself or the one
  // above. Here the message has to name the path as it was given.
  for (const std::string& target : {Path("full"), dir_.path().string()}) {
    const Outcome run = Mkbook({"build", Path("full"), "-o", target});
    EXPECT_EQ(run.code, maker::kExitFault);
    EXPECT_NE(run.err.find(target + " is a directory"), std::string::npos) << run.err;
  }
  // The source directory as such is not forbidden. A new name in it that the build does not read
  // is a good target.
  EXPECT_EQ(Mkbook({"build", Path("full"), "-o", Path("full/book.exe")}).code, maker::kExitOk);
}

TEST_F(MkbookCommand, SaysWhyAFileCannotBeRead) {
  // "." exists and can be opened, but is a directory, so it needs a message of its own. The
  // position 3:8 in the expected texts is the opening quote of the value: file = takes columns 1
  // to 6 and a blank the seventh.
  dir_.Write("dot/book.toml", "[[chapter]]\ntitle = \"A\"\nfile = \".\"\n");
  dir_.Write("gone/book.toml", "[[chapter]]\ntitle = \"A\"\nfile = \"gone.txt\"\n");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"build", Path("dot"), "-o", Path("b")},
       Path("dot/book.toml") + ":3:8: " + Path("dot/.") + " is a directory"},
      {{"build", Path("gone"), "-o", Path("b")},
       Path("gone/book.toml") + ":3:8: " + Path("gone/gone.txt") +
           ": cannot be read (No such file or directory)"},
      {{"build", Path("src"), "-o", Path("b"), "--viewer", Path("none")},
       Path("none") + ": cannot be read (No such file or directory)"},
      {{"info", Path("src")}, Path("src") + " is a directory"},
      {{"unpack", Path("src"), Path("back")}, Path("src") + " is a directory"},
      {{"info", Path("none.exe")},
       Path("none.exe") + ": cannot be read (No such file or directory)"},
  };
  for (const auto& [args, message] : cases) {
    const Outcome run = Mkbook(args);
    EXPECT_EQ(run.code, maker::kExitFault) << message;
    // The whole of standard error is compared, not a part of it: one line with the program's name
    // in front, and no usage text after it.
    EXPECT_EQ(run.err, "mkbook: " + message + "\n");
  }
}

// A FIFO would block mkbook for good, a device or a runaway file make it read without end:
// every input is looked at before it is read.
TEST_F(MkbookCommand, RefusesInputsThatAreNoFilesOrTooLarge) {
  // Opening a FIFO for reading waits until someone opens it for writing, and nobody here does. If
  // mkbook opened it without looking first, this test would hang instead of failing.
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
  std::ofstream(Path("huge")).close();
  // The 3 is widened before the shift, as 3 << 30 does not fit an int. The result is 3221225472,
  // the number the messages must show. resize_file needs an existing file, hence the empty one
  // made just before.
  fs::resize_file(Path("huge"), std::uintmax_t{3} << 30);  // sparse: no disk space taken
  const std::pair<std::string, std::string> chapters[] = {
      {Path("fifo"), " is a FIFO, not a regular file"},
      {"/dev/zero", " is a device, not a regular file"},
      {Path("huge"), " is 3221225472 bytes; a chapter text can be at most 1048576 bytes"},
  };
  for (const auto& [chapter, says] : chapters) {
    // remove takes away the link itself and never what it points at, so /dev/zero and the other
    // targets are untouched. Through the link the kind of the target is what counts, yet the
    // message has to name src/one.txt, the path the build was given.
    fs::remove(Path("src/one.txt"));
    fs::create_symlink(chapter, Path("src/one.txt"));
    const Outcome run = Mkbook({"build", Path("src"), "-o", Path("b")});
    EXPECT_EQ(run.code, maker::kExitFault) << chapter;
    EXPECT_NE(run.err.find(Path("src/one.txt") + says), std::string::npos) << run.err;
  }
  // The chapter is put back as a plain file, since the row with the huge viewer builds src again
  // and must fail for the viewer alone.
  fs::remove(Path("src/one.txt"));
  dir_.Write("src/one.txt", "first\n");
  const std::pair<std::vector<std::string>, std::string> others[] = {
      // info reads a book only where its records lie: a huge file is looked at, not read.
      {{"info", Path("huge")}, Path("huge") + ": not a book"},
      {{"unpack", Path("huge"), Path("out")}, " is 3221225472 bytes; a book can be at most"},
      {{"info", Path("fifo")}, Path("fifo") + " is a FIFO"},
      {{"build", Path("src"), "-o", Path("b"), "--viewer", Path("huge")},
       " is 3221225472 bytes; a viewer can be at most 67108864 bytes"},
  };
  for (const auto& [args, says] : others) {
    const Outcome run = Mkbook(args);
    EXPECT_EQ(run.code, maker::kExitFault) << says;
    EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
  }
}

// Mistakes with the output and the manifest that once gave raw or runaway messages, or wrote
// over mkbook itself.
TEST_F(MkbookCommand, OutputMistakesAndRunawayKeysAreSaidPlainly) {
  dir_.Write("keys/book.toml", "[[chapter]]\ntitle = \"A\"\nfile = \"a.txt\"\n" +
                                   std::string(100000, 'k') + " = 1\n");
  dir_.Write("keys/a.txt", "a\n");
  // The command runs inside the test, so the link names the test program, and that is the file
  // mkbook has to know as itself. /proc makes this a Linux test.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"build", Path("src"), "-o", ""}, "cannot be empty"},
      {{"build", "", "-o", Path("b")}, "cannot be empty"},
      {{"build", Path("src"), "-o", self}, "is this mkbook itself; choose another BOOK"},
      {{"build", Path("src"), "-o", Path("no-such-dir/b")},
       Path("no-such-dir/b") + ": cannot be written (No such file or directory)"},
      {{"build", Path("keys"), "-o", Path("b")},
       "unknown key \"" + std::string(40, 'k') + "... (100000 characters)\""},
  };
  for (const auto& [args, says] : cases) {
    const Outcome run = Mkbook(args);
    // The rows mix wrong use with failures, so any status but success will do here; the message is
    // what tells them apart.
    EXPECT_NE(run.code, maker::kExitOk) << says;
    EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
    // The key alone is 100000 characters. The bound shows that a message quotes only its first 40
    // and gives the length, and that no other part of the output grows with the input.
    EXPECT_LT(run.err.size(), 1000u) << says;
  }
}

// The first byte of the text a terminal would take as a control (0x00-0x1F but the line end,
// DEL, a C1 control as UTF-8) or that is no UTF-8 at all, as "0x1b at 12"; "" when none is.
std::string ControlIn(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // NextCodePoint moves at past the character it reads, so the start is kept for the report. The
    // byte is written in decimal: an ESC at offset 12 gives "27 at 12".
    const std::size_t start = at;
    const std::optional<char32_t> code_point = platform::NextCodePoint(text, at);
    // The line end is the one control let through; a tab counts as a control as well. A C1 control
    // such as U+009B arrives as the two bytes C2 9B, which is why code points are tested and not
    // single bytes.
    if (!code_point || (*code_point < 0x20 && byte != '\n') ||
        (*code_point >= 0x7f && *code_point < 0xa0))
      return std::to_string(byte) + " at " + std::to_string(start);
  }
  return "";
}

// File names and values from outside reach the terminal in mkbook's messages with their control
// characters as escapes: a name holding ESC ] 0 ; ... BEL would set the terminal's title.
TEST_F(MkbookCommand, NamesFromOutsideShowTheirControlsAsEscapes) {
  // ESC ] 0 ; starts the sequence and BEL ends it. Used in a file name it has to come out as
  // \e]0;pwned\a, with the harmless characters between left as they are.
  const std::string title_setter = "\x1b]0;pwned\a";
  dir_.Write("gone/book.toml",
             "[[chapter]]\ntitle = \"A\"\nfile = \"\\u001b]0;pwned\\u0007.txt\"\n");
  dir_.Write("empty/book.toml", "[[chapter]]\ntitle = \"A\"\nfile = \"\\u009b2J.txt\"\n");
  dir_.Write(
      "empty/\xc2\x9b"
      "2J.txt",
      "");
  dir_.Write(title_setter + ".exe", "no book in here");
  // An existing directory whose name is a control sequence. It is refused as the target of a
  // build, and being empty it is accepted as the target of an export, so both kinds of message
  // have to show the name.
  fs::create_directories(Path("\x1b[2J"));
  ASSERT_EQ(Mkbook({"build", Path("src"), "-o", Path("good.exe")}).code, maker::kExitOk);
  // Names reach the messages by several ways: from the manifest, as arguments, as an unknown
  // option and as an option's value. ESC, BEL and the line end get short escapes, and other bytes
  // are written as \x and two digits, so U+009B shows as \xc2\x9b.
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"build", Path("gone"), "-o", Path("b")},
       Path("gone") + "/\\e]0;pwned\\a.txt: cannot be read (No such file or directory)"},
      {{"build", Path("empty"), "-o", Path("b")}, Path("empty") + "/\\xc2\\x9b2J.txt is empty"},
      {{"build", Path("src"), "-o", Path("\x1b[2J")}, Path("\\e[2J") + " is a directory"},
      {{"build", Path("src"), "-o", Path("bell\a/b")}, Path("bell\\a/b") + ": cannot be written"},
      {{"info", Path(title_setter + ".exe")}, Path("\\e]0;pwned\\a.exe") + ": not a book"},
      {{"info", Path("stray\xff.exe")}, Path("stray\\xff.exe") + ": cannot be read"},
      {{"unpack", Path("\n.exe"), Path("back")}, Path("\\n.exe") + ": cannot be read"},
      {{"export", Path("good.exe"), "--text", Path("\x1b[2J")}, Path("\\e[2J") + ": 3 text files"},
      {{"export", Path("good.exe"), "--html", Path("new\x1b[m")}, Path("new\\e[m") + ": "},
      {{"info", "--\x1b[31m"}, "unknown option --\\e[31m"},
      {{"info", "--codepage", "\x1b[31m", Path("good.exe")}, "not \\e[31m"},
  };
  for (const auto& [args, says] : cases) {
    const Outcome run = Mkbook(args);
    // Errors go to one stream and reports of success to the other, so both are searched. The two
    // checks after it look at each stream as a whole, not only at the expected message.
    EXPECT_NE((run.err + run.out).find(says), std::string::npos) << says << "\n"
                                                                 << run.err << run.out;
    EXPECT_EQ(ControlIn(run.err), "") << run.err;
    EXPECT_EQ(ControlIn(run.out), "") << run.out;
  }
}

// Builds to one book at once each write a file of their own beside it: each either replaces
// the book whole or fails alone, and none leaves its file behind.
TEST_F(MkbookCommand, ConcurrentBuildsToOneBookEachSucceed) {
  std::vector<std::thread> builds;
  // -1 is preset so that a build that never stored its code would show. The vector keeps its size
  // while the threads run, and each thread writes only its own element, so no lock is needed.
  std::vector<int> codes(8, -1);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // i is captured by value, because the loop changes it while the threads are running. The
    // streams are local to each thread, as one shared stream would be written by all at once.
    builds.emplace_back([this, &codes, i] {
      std::ostringstream out, err;
      codes[i] =
          maker::RunMkbook({"build", Path("src"), "-o", Path("same.exe")}, viewer_, out, err);
    });
  }
  // Joining comes before the codes are read: only then is each element sure to have been written,
  // and the fixture must outlive the threads that use it.
  for (std::thread& build : builds) build.join();
  for (const int code : codes) EXPECT_EQ(code, maker::kExitOk);
  EXPECT_EQ(Mkbook({"info", Path("same.exe")}).code, maker::kExitOk);
  // A file of a build's own is known by ".tmp" in its path. The book was checked just before, so
  // neither a torn book nor a leftover can pass.
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

TEST_F(MkbookCommand, SaysABookCutShortSeemsCutShort) {
  dir_.Write("one/book.toml", "[[chapter]]\ntitle = \"Only\"\nfile = \"t.txt\"\n");
  // A chapter that is a single line starting with "# " is a command chapter: info shows the
  // command in place of a line count.
  dir_.Write("one/t.txt", "# SHOW.EXE\n");
  ASSERT_EQ(Mkbook({"build", Path("one"), "-o", Path("one.exe")}).code, maker::kExitOk);
  const Outcome whole = Mkbook({"info", Path("one.exe")});
  EXPECT_NE(whole.out.find("Only  (command chapter: runs \"SHOW.EXE\")"), std::string::npos)
      << whole.out;
  const std::string bytes = Read(Path("one.exe"));
  // Takes off exactly the five-byte trailer. The text is still whole, but the book's records count
  // the trailer too, so they reach 5 bytes past the end. Unlike a wrong checksum, which unpack
  // only warns about, this makes unpack fail.
  dir_.Write("one.exe", bytes.substr(0, bytes.size() - 5));
  const Outcome info = Mkbook({"info", Path("one.exe")});
  EXPECT_EQ(info.code, maker::kExitFault);
  EXPECT_NE(info.out.find("the file seems cut short: its records reach 5 bytes past the end"),
            std::string::npos)
      << info.out;
  const Outcome unpack = Mkbook({"unpack", Path("one.exe"), Path("back")});
  EXPECT_EQ(unpack.code, maker::kExitFault);
  EXPECT_NE(unpack.err.find("seems cut short"), std::string::npos) << unpack.err;
}

TEST_F(MkbookCommand, WarnsOnStderrAndStillBuilds) {
  // A book of one chapter is stored without the header that would hold the commands, so the start
  // command has nowhere to go. The build says so and still succeeds.
  dir_.Write("one/book.toml",
             "[commands]\nstart = \"SHOW.EXE\"\n[[chapter]]\ntitle = \"Only\"\nfile = \"t.txt\"\n");
  dir_.Write("one/t.txt", "text |lone\n");
  const Outcome build = Mkbook({"build", Path("one"), "-o", Path("one.exe")});
  EXPECT_EQ(build.code, maker::kExitOk) << build.err;
  EXPECT_NE(build.err.find("warning: a book of one chapter has no title screen, menu or commands"),
            std::string::npos)
      << build.err;
  // Columns count from 1: "text " takes 1 to 5, so the bar is at 6. A warning gives its place just
  // as an error does.
  EXPECT_NE(build.err.find("mkbook: warning: " + Path("one/t.txt") + ":1:6: a lone bar"),
            std::string::npos)
      << build.err;
  // A sound book of two chapters must be built without a word on standard error, or the warnings
  // would lose their worth.
  EXPECT_EQ(Mkbook({"build", Path("src"), "-o", Path("two.exe")}).err, "") << "two chapters";
}

TEST_F(MkbookCommand, ExportsIntoANewDirectoryAndNeverOverwrites) {
  ASSERT_EQ(Mkbook({"build", Path("src"), "-o", Path("book.exe")}).code, maker::kExitOk);
  const Outcome html = Mkbook({"export", Path("book.exe"), "--html", Path("site")});
  ASSERT_EQ(html.code, maker::kExitOk) << html.err;
  for (const char* page : {"index.html", "chapter01.html", "chapter02.html", "book.css"}) {
    EXPECT_TRUE(fs::exists(dir_.path() / "site" / page)) << page;
  }
  EXPECT_NE(Read(Path("site/chapter02.html")).find("\nsecond\nchapter\n</pre>"), std::string::npos);
  // Both at once: the texts beside the pages.
  const Outcome both =
      Mkbook({"export", Path("book.exe"), "--text", Path("text"), "--html", Path("site2")});
  ASSERT_EQ(both.code, maker::kExitOk) << both.err;
  EXPECT_EQ(Read(Path("text/chapter02.txt")), "second\nchapter\n");
  EXPECT_TRUE(fs::exists(dir_.path() / "site2" / "index.html"));

  // A second export into the same place names the first file in the way and changes nothing.
  dir_.Write("site/chapter02.html", "the reader's own copy");
  // site is full from the first export, and one page now holds other text. The check for files in
  // the way has to come before the first write, or some pages would be replaced before the export
  // stopped.
  const Outcome again = Mkbook({"export", Path("book.exe"), "--html", Path("site")});
  EXPECT_EQ(again.code, maker::kExitFault);
  EXPECT_NE(again.err.find("already exists; export never overwrites"), std::string::npos)
      << again.err;
  EXPECT_EQ(Read(Path("site/chapter02.html")), "the reader's own copy");

  // A damaged book is not exported.
  std::string bytes = Read(Path("book.exe"));
  // The first byte behind the stub is the number of chapters. Export is stricter than unpack is
  // with a bad checksum: the book is refused, and not even the directory is made.
  bytes[maker::kDosStubSize] = 0;  // 0 chapters
  dir_.Write("bad.exe", bytes);
  const Outcome bad = Mkbook({"export", Path("bad.exe"), "--html", Path("bad")});
  EXPECT_EQ(bad.code, maker::kExitFault);
  EXPECT_NE(bad.err.find("is damaged and is not exported"), std::string::npos) << bad.err;
  EXPECT_FALSE(fs::exists(dir_.path() / "bad"));
}

TEST_F(MkbookCommand, WritesAnEpubAsANewFileOnly) {
  ASSERT_EQ(Mkbook({"build", Path("src"), "-o", Path("book.exe")}).code, maker::kExitOk);
  const Outcome epub = Mkbook({"export", Path("book.exe"), "--epub", Path("book.epub")});
  ASSERT_EQ(epub.code, maker::kExitOk) << epub.err;
  EXPECT_NE(epub.out.find("an EPUB of 2 chapters"), std::string::npos) << epub.out;
  const std::string written = Read(Path("book.epub"));
  // The signature that opens a ZIP file's first entry, which is what an EPUB is.
  EXPECT_EQ(written.substr(0, 4), "PK\x03\x04");
  // ZIP keeps the names of its entries uncompressed, so the cover's name can be found in the raw
  // bytes whatever is done to the contents.
  EXPECT_NE(written.find("cover.png"), std::string::npos) << "the title screen is its cover";
  ASSERT_EQ(Mkbook({"export", Path("book.exe"), "--epub", Path("again.epub")}).code,
            maker::kExitOk);
  // Nothing that differs between two runs may enter the file, such as the time of the export or a
  // random identifier.
  EXPECT_EQ(Read(Path("again.epub")), written) << "exported twice, the same bytes";

  // Whatever stands at the name is left as it is: a file, or a link and what it points at.
  fs::create_symlink(Path("elsewhere"), Path("link.epub"));
  // The link points at nothing, so a test that follows links would call the name free, and writing
  // would then create the file behind it. The link itself has to count as being in the way.
  for (const char* name : {"book.epub", "link.epub"}) {
    const Outcome again = Mkbook({"export", Path("book.exe"), "--epub", Path(name)});
    EXPECT_EQ(again.code, maker::kExitFault) << name;
    EXPECT_NE(again.err.find(Path(name) + " already exists; export never overwrites"),
              std::string::npos)
        << again.err;
  }
  EXPECT_EQ(Read(Path("book.epub")), written);
  EXPECT_FALSE(fs::exists(Path("elsewhere")));

  std::string bytes = Read(Path("book.exe"));
  bytes[maker::kDosStubSize] = 0;  // 0 chapters
  dir_.Write("bad.exe", bytes);
  const Outcome bad = Mkbook({"export", Path("bad.exe"), "--epub", Path("bad.epub")});
  EXPECT_NE(bad.err.find("is damaged and is not exported"), std::string::npos) << bad.err;
  EXPECT_FALSE(fs::exists(Path("bad.epub")));
  // A missing parent directory is not created for an EPUB, which is a single file; the system's
  // own reason is given.
  const Outcome nowhere = Mkbook({"export", Path("book.exe"), "--epub", Path("none/b.epub")});
  EXPECT_NE(nowhere.err.find("b.epub: cannot be written (No such file or directory)"),
            std::string::npos)
      << nowhere.err;
}

// One build names every mistake of the sources, in the order found, each at its place.
TEST_F(MkbookCommand, BuildReportsEveryErrorOfTheSourcesAtOnce) {
  // Each part of the manifest carries its own mistakes: an unknown key and a bad value in [title],
  // a bad colour, a chapter without a title and one whose file is missing. None of them may stop
  // the reading of the rest.
  dir_.Write("src/book.toml",
             "dictionary = \"words.txt\"\n"
             "[title]\nlines = [\"T\"]\nalign = 9\ncolour = 1\n"
             "[[chapter]]\ntitle = \"One\"\nfile = \"one.txt\"\ntext_fg = \"pink\"\n"
             "[[chapter]]\nfile = \"two.txt\"\n"
             "[[chapter]]\ntitle = \"Three\"\nfile = \"missing.txt\"\n");
  // The euro sign is three bytes long, but columns count characters: "an " takes 1 to 3, so the
  // first is at column 4 and the second at 15.
  dir_.Write("src/one.txt",
             "fine\n" + std::string(85, 'x') + "\nan \xE2\x82\xAC here and \xE2\x82\xAC there\n");
  dir_.Write("src/two.txt", "\xFF\n");
  dir_.Write("src/words.txt", "@ w\n\n@\nx\n");
  const Outcome run = Mkbook({"build", Path("src"), "-o", Path("book.exe")});
  EXPECT_EQ(run.code, maker::kExitFault);
  EXPECT_FALSE(fs::exists(Path("book.exe")));
  const std::string manifest = Path("src/book.toml"), one = Path("src/one.txt");
  const std::vector<std::string> expected = {
      manifest + ":5:1: unknown key \"colour\" in [title]",
      manifest + ":4:9: align must be",
      manifest + ":9:11: text_fg must be",
      one + ":3:4: character U+20AC",
      one + ":3:15: character U+20AC",
      one + ":2:82: the line is 85 characters long",
      manifest + ":10:1: the chapter has no title",
      Path("src/two.txt") + ":1:1: invalid UTF-8 (byte 0xFF)",
      manifest + ":14:8: " + Path("src/missing.txt") + ": cannot be read",
      Path("src/words.txt") + ":3:1: \"@\" without a word",
      Path("src/words.txt") + ":1:1: \"w\" has no definition",
  };
  const std::vector<std::string> said = Lines(run.err);
  // The exact count matters as much as the texts: a mistake that set off follow-up errors would
  // add lines here.
  ASSERT_EQ(said.size(), expected.size()) << run.err;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(said[i].rfind("mkbook: " + expected[i], 0), 0u) << said[i];
  }

  // Past 50, the rest are counted.
  std::string many;
  for (int i = 0; i < 60; ++i) many += "\xE2\x82\xAC\n";
  dir_.Write("src/book.toml", "[[chapter]]\ntitle = \"One\"\nfile = \"one.txt\"\n");
  dir_.Write("src/one.txt", many);
  const std::vector<std::string> counted =
      Lines(Mkbook({"build", Path("src"), "-o", Path("book.exe")}).err);
  ASSERT_EQ(counted.size(), 51u);
  EXPECT_EQ(counted[49].rfind("mkbook: " + one + ":50:1: ", 0), 0u) << counted[49];
  EXPECT_EQ(counted[50], "mkbook: and 10 more errors");
}

// Books in other code pages than 437: a Russian, a Greek and a Czech book written in UTF-8 and
// built with their code page carry that code page's font, info names the code page from their
// texts, the text and HTML exports are correct UTF-8, and unpack gives the sources back so that
// they build into the same bytes. The line end of a code page is refused by name; the sample
// guide is taken for 437 and a book of plain ASCII for none.
class MakerCodePage : public MkbookCommand {
 protected:
  // The book's sources under NAME/, built into NAME.exe.
  std::string Build(const test_support::CodePageBook& book, const std::string& name) {
    dir_.Write(name + "/book.toml", test_support::CodePageBookManifest(book));
    dir_.Write(name + "/chapter01.txt", book.chapter);
    dir_.Write(name + "/dictionary.txt", test_support::CodePageBookDictionary(book));
    const std::string out = Path(name + ".exe");
    const Outcome build = Mkbook({"build", Path(name), "-o", out});
    // A failed build is recorded, but the path is returned all the same, so the caller goes on and
    // fails again where it uses the book.
    EXPECT_EQ(build.code, 0) << build.err;
    return out;
  }
};

TEST_F(MakerCodePage, ABookOfEachCodePageIsGuessedExportedAndUnpackedToTheSameBytes) {
  for (const test_support::CodePageBook& book : test_support::kCodePageBooks) {
    const std::string number = std::to_string(book.code_page);
    // Adds the code page to every failure below, as otherwise the same line would fail for one of
    // the books without saying which.
    SCOPED_TRACE(number);
    const std::string built = Build(book, "src" + number);

    // The book carries the code page's own font, so a PC or the window shows it right.
    const maker::BookSource source = maker::ReadBookDirectory(Path("src" + number));
    // BuiltInFont takes a reference, so the page is dereferenced here without a test: each book of
    // the list has to use a code page that FindCodePage knows.
    const platform::FontPatterns& font = platform::BuiltInFont(*platform::FindCodePage(book.code_page));
    EXPECT_EQ(source.font, std::vector<std::uint8_t>(font.begin(), font.end()));

    const Outcome info = Mkbook({"info", "--json", built});
    EXPECT_EQ(info.code, 0) << info.err;
    EXPECT_NE(info.out.find("\"codePage\":" + number), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("\"confident\":true"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find(book.title), std::string::npos) << info.out;
    const Outcome words = Mkbook({"info", built});
    EXPECT_NE(words.out.find("Code page: " + number), std::string::npos) << words.out;

    const Outcome exported = Mkbook(
        {"export", built, "--text", Path("text" + number), "--html", Path("html" + number)});
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_NE(exported.out.find("code page " + number), std::string::npos) << exported.out;
    // The backquotes and bars are marks in the source. The text export leaves them out, so the
    // expected text is the source without them, while unpack further down has to give them back.
    std::string plain = book.chapter;
    std::erase(plain, '`');
    std::erase(plain, '|');
    EXPECT_EQ(Read(Path("text" + number + "/chapter01.txt")), plain);
    EXPECT_NE(Read(Path("text" + number + "/dictionary.txt")).find(book.definition),
              std::string::npos);
    const std::string page = Read(Path("html" + number + "/index.html"));
    EXPECT_NE(page.find(book.first_row), std::string::npos) << page;
    EXPECT_NE(page.find(book.word), std::string::npos) << page;

    const Outcome unpack = Mkbook({"unpack", built, Path("back" + number)});
    ASSERT_EQ(unpack.code, 0) << unpack.err;
    EXPECT_EQ(Read(Path("back" + number + "/chapter01.txt")), book.chapter);
    // The code page must be written into the unpacked manifest. Without it the build that follows
    // would read the same letters but could not store them as the same bytes.
    EXPECT_NE(Read(Path("back" + number + "/book.toml")).find("codepage = " + number),
              std::string::npos);
    const Outcome again = Mkbook({"build", Path("back" + number), "-o", Path("again" + number)});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(Read(Path("again" + number)), Read(built)) << "built back byte for byte";
  }
}

TEST_F(MakerCodePage, ADosBookWithoutAFontUnpacksInItsCodePageAndBuildsBackTheSame) {
  // As a DOS author's book: Russian text, no font of its own (the PC's font was 866).
  const test_support::CodePageBook& russian = test_support::kCodePageBooks[0];
  // The font line goes in front of the shared manifest because TOML puts a key under the last
  // table opened before it; added at the end it would belong to a chapter.
  dir_.Write("dos/book.toml", "font = false\n" + test_support::CodePageBookManifest(russian));
  dir_.Write("dos/chapter01.txt", russian.chapter);
  dir_.Write("dos/dictionary.txt", test_support::CodePageBookDictionary(russian));
  ASSERT_EQ(Mkbook({"build", Path("dos"), "-o", Path("dos.exe")}).code, 0);
  const Outcome unpack = Mkbook({"unpack", Path("dos.exe"), Path("dos-back")});
  ASSERT_EQ(unpack.code, 0) << unpack.err;
  // With no font in the book to go by, only the texts tell the code page, and the output has to
  // say that it is a guess.
  EXPECT_NE(unpack.out.find("guessed from the texts"), std::string::npos) << unpack.out;
  const std::string manifest = Read(Path("dos-back/book.toml"));
  // The missing font is stated outright. Left unsaid, the new build would add the code page's own
  // font, as it does for the other books, and the bytes would differ.
  EXPECT_NE(manifest.find("font = false"), std::string::npos) << manifest;
  EXPECT_EQ(Read(Path("dos-back/chapter01.txt")), russian.chapter);
  ASSERT_EQ(Mkbook({"build", Path("dos-back"), "-o", Path("dos-again.exe")}).code, 0);
  EXPECT_EQ(Read(Path("dos-again.exe")), Read(Path("dos.exe")));

  // Named otherwise, the same bytes read as code page 437.
  const Outcome as_437 =
      Mkbook({"export", "--codepage", "437", Path("dos.exe"), "--text", Path("dos-437")});
  ASSERT_EQ(as_437.code, 0) << as_437.err;
  // The book stores bytes and no letters, so naming another page gives other letters and no error.
  // The option overrides the guess, which a reader needs when the guess is wrong.
  EXPECT_EQ(Read(Path("dos-437/chapter01.txt")).rfind("â½áóá", 0), 0u);
  // A code page outside the ones offered ends the run with status 2; it is not quietly replaced by
  // a guess.
  EXPECT_EQ(Mkbook({"info", "--codepage", "869", Path("dos.exe")}).code, 2);
}

TEST_F(MakerCodePage, TheCharacterStoredAsTheLineEndIsRefusedByName) {
  struct Case {
    int code_page;
    const char* line;
    const char* message;
  };
  // Byte 234 ends a line in the book, so the letter a code page keeps there cannot be stored.
  // Columns count characters: in the first row the letter is the third, though its bytes are the
  // fifth and sixth. The last row is the other failure, a letter the page does not have.
  const Case cases[] = {
      {866, "объём\n",
       "chapter01.txt:1:3: character U+044A (ъ) is the book's line end (234) in code page 866"},
      {855, "Жизнь\n",
       "chapter01.txt:1:1: character U+0416 (Ж) is the book's line end (234) in code page 855"},
      {866, "été\n", "chapter01.txt:1:1: character U+00E9 (é) has no form in code page 866"},
  };
  for (const Case& c : cases) {
    // The line's first byte tells the two 866 cases apart. It is only half a UTF-8 character, so
    // the directory's name is no valid text and the expected messages start at the file name.
    const std::string name = "bad" + std::to_string(c.code_page) + c.line[0];
    dir_.Write(name + "/book.toml", "codepage = " + std::to_string(c.code_page) +
                                        "\n[[chapter]]\ntitle = \"T\"\nfile = \"chapter01.txt\"\n");
    dir_.Write(name + "/chapter01.txt", c.line);
    const Outcome build = Mkbook({"build", Path(name), "-o", Path(name + ".exe")});
    EXPECT_EQ(build.code, 1);
    EXPECT_NE(build.err.find(c.message), std::string::npos) << build.err;
  }
  // 857 is not among the pages offered. The message points at the number itself: "codepage = "
  // takes 11 columns, so it stands at 12.
  dir_.Write("nopage/book.toml", "codepage = 857\n[[chapter]]\ntitle = \"T\"\nfile = \"a.txt\"\n");
  dir_.Write("nopage/a.txt", "a\n");
  const Outcome unknown = Mkbook({"build", Path("nopage"), "-o", Path("nopage.exe")});
  EXPECT_NE(unknown.err.find("book.toml:1:12: codepage must be one of 437, 737"),
            std::string::npos)
      << unknown.err;
}

TEST_F(MakerCodePage, TheGuideIsCodePage437AndPlainAsciiIsUndecided) {
  book::ByteCounts guide;
  for (const auto& entry : fs::directory_iterator(fs::path(SAMPLES_DIR) / "guide")) {
    // Only the texts are counted. The order in which the directory is listed is not fixed, but
    // adding up byte counts gives the same total in any order.
    if (entry.path().extension() != ".txt") continue;
    for (const std::string& line :
         maker::Utf8ToCodePageLines(Read(entry.path().string()), entry.path().string())) {
      guide.Add(line);
    }
  }
  // Bytes below 128 say nothing about the code page. Without any above it the guess would have no
  // evidence, and the checks below would test nothing.
  ASSERT_GT(guide.UpperHalf(), 0u) << "the guide draws boxes";
  const book::CodePageGuess guess = book::GuessCodePage(guide);
  // Stops the test here when no page was found, since the next line follows the pointer.
  ASSERT_NE(guess.page, nullptr);
  EXPECT_EQ(guess.page->number(), 437);
  // The right page is named, but without the confidence the Russian, Greek and Czech books get, so
  // a caller must not take every guess as certain.
  EXPECT_FALSE(guess.confident);

  dir_.Write("ascii/book.toml", "[[chapter]]\ntitle = \"Plain\"\nfile = \"a.txt\"\n");
  dir_.Write("ascii/a.txt", "Nothing above 127 here.\n");
  ASSERT_EQ(Mkbook({"build", Path("ascii"), "-o", Path("ascii.exe")}).code, 0);
  const Outcome info = Mkbook({"info", "--json", Path("ascii.exe")});
  EXPECT_NE(info.out.find("\"codePage\":437"), std::string::npos) << info.out;
  // 437 is what the book is read as when nothing decides; the null beside it tells that default
  // from a page that was really guessed.
  EXPECT_NE(info.out.find("\"codePageGuess\":null"), std::string::npos) << info.out;
}

}  // namespace
