// The ebook program in a window on a real X server (Xvfb), driven by xdotool as a reader's
// keyboard: a book started without a terminal opens its window by itself at twice the size on
// a full HD screen, the keys come through X11's own keyboard handling (Alt with a letter types
// nothing), F12 writes the picture, and SIGTERM ends it in good order after a last picture; a
// book's command shows in the window, which answers meanwhile, and SIGTERM ends the command and
// the reader with the place kept.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "maker/book_source.h"
#include "maker/dictionary_source.h"
#include "maker/dos_stub.h"
#include "platform/window/builtin_font.h"
#include "support/temp_dir.h"
#include "window_png.h"
#include "window_test_support.h"

extern char** environ;

namespace {

using platform::window::Image;
using window_test::PictureShows;
using window_test::ReadPng;
using window_test::RowShowing;
using namespace std::chrono_literals;

// The environment of this process, changed by `set` (NAME=VALUE) and without the `drop` names.
std::vector<std::string> Environment(const std::vector<std::string>& set,
                                     const std::vector<std::string>& drop) {
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool keep = true;
    for (const std::string& d : drop) keep = keep && name != d;
    for (const std::string& s : set) keep = keep && name != s.substr(0, s.find('='));
    if (keep) out.push_back(entry);
  }
  out.insert(out.end(), set.begin(), set.end());
  return out;
}

// A child with its standard streams on /dev/null (and optionally fd 3 on `fd3`), in `directory`.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& directory = {}, int fd3 = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int fd : {0, 1, 2}) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), env.data()) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit code, or -1 when it did not end within the deadline (it is then killed).
int WaitFor(pid_t pid, std::chrono::milliseconds deadline = 8000ms) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(10ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

// A private X server for the test, on the first free display number it finds.
class XServer {
 public:
  XServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"},
                 Environment({}, {}), {}, fds[1]);
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~XServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      WaitFor(pid_, 3000ms);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// xdotool's output for the arguments on the test's X server.
std::string XdoTool(const std::string& display, const std::string& arguments) {
  const std::string command = "DISPLAY=" + display + " xdotool " + arguments + " 2>/dev/null";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

TEST(X11Window, ABookStartedWithoutATerminalOpensItsWindowAndTakesTheKeysOfX) {
  XServer x;
  ASSERT_FALSE(x.display().empty())
      << "this test needs an X server to open the window on: Debian's xvfb (and xdotool)";
  ASSERT_NE(XdoTool(x.display(), "version").find("xdotool"), std::string::npos)
      << "this test needs xdotool (Debian's xdotool) to press the keys";

  maker::BookSource source;
  source.AddChapter("Apples", {"Apples grow on |trees|.", "Second line"});
  source.AddChapter("Pears", {"Pears"});
  source.dictionary = maker::CompileDictionary(
      "window yellow on blue\n@ Trees\nTall plants with wood.\n", "dictionary.txt");
  test_support::TempDir dir;
  const std::string book = (dir.path() / "orchard").string();
  const std::vector<std::uint8_t> bytes = maker::BuildBook(source, maker::MinimalDosStub());
  std::ofstream(book, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  const std::string picture = (dir.path() / "picture.png").string();

  const pid_t reader = Spawn({EBOOK_BINARY, book},
                             Environment({"DISPLAY=" + x.display(), "EBOOK_SCREENSHOT=" + picture,
                                          "EBOOK_BOOKMARKS=.",
                                          "LSAN_OPTIONS=suppressions=" X11_LEAKS_SUPPRESSIONS},
                                         {"EBOOK_DISPLAY", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"}),
                             dir.path().string());
  ASSERT_GT(reader, 0);
  const std::string window = XdoTool(x.display(), "search --sync --name orchard");
  ASSERT_FALSE(window.empty()) << "no window named after the book opened";
  const std::string id = window.substr(0, window.find('\n'));

  // Presses the keys, then F12, and reads the picture that writes.
  const auto picture_after = [&](const std::string& keys) {
    std::filesystem::remove(picture);
    if (!keys.empty()) XdoTool(x.display(), "key --window " + id + " " + keys);
    XdoTool(x.display(), "key --window " + id + " F12");
    for (int i = 0; i < 300 && !std::filesystem::exists(picture); ++i) {
      std::this_thread::sleep_for(10ms);
    }
    return ReadPng(picture);
  };
  const platform::FontPatterns& font = platform::window::BuiltInFont();

  const Image menu = picture_after("");
  // The text mode's own picture, though the window is twice its size (1067 x 800).
  EXPECT_EQ(menu.width, 720);
  EXPECT_EQ(menu.height, 400);
  EXPECT_NE(RowShowing(menu, font, "Pears"), 0);

  const Image page = picture_after("Return");
  EXPECT_TRUE(PictureShows(page, font, 1, 1, "Apples grow on"));
  // Alt-M is no key of the viewer, and the "m" X types with it must not reach it as M (which
  // switches the status line); M alone does.
  EXPECT_EQ(picture_after("alt+m"), page);
  EXPECT_NE(picture_after("m"), page);

  const Image definition = picture_after("h");
  EXPECT_NE(RowShowing(definition, font, "Tall plants with wood."), 0);
  const Image back = picture_after("Escape");
  EXPECT_TRUE(PictureShows(back, font, 1, 1, "Apples grow on"));

  std::filesystem::remove(picture);
  ::kill(reader, SIGTERM);
  EXPECT_EQ(WaitFor(reader), 0);
  EXPECT_EQ(ReadPng(picture), back) << "the last picture shows the page as it was";
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "orchard.BMK")) << "the place was kept";
}

// The reader's X server, with a book of 40 lines whose word on line 30 runs a command.
class X11Command : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(x_.display().empty())
        << "this test needs an X server to open the window on: Debian's xvfb (and xdotool)";
    maker::BookSource source;
    std::vector<std::string> lines;
    for (int n = 1; n <= 40; ++n) lines.push_back("Line " + std::to_string(n) + " of apples");
    lines[29] += " and |trees|";
    source.AddChapter("Apples", lines);
    source.AddChapter("Pears", {"Pears"});
    source.dictionary = maker::CompileDictionary("@ Trees\n # sh child.sh\n", "dictionary.txt");
    const std::vector<std::uint8_t> bytes = maker::BuildBook(source, maker::MinimalDosStub());
    std::ofstream(book_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::ofstream(dir_.path() / "child.sh") << "echo $$ > child.pid; exec sleep 1000\n";
    std::filesystem::create_directory(dir_.path() / "run");
    std::filesystem::permissions(dir_.path() / "run", std::filesystem::perms::owner_all);
  }
  std::string FileText(const std::string& name) const {
    std::ifstream file(dir_.path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  XServer x_;
  test_support::TempDir dir_;
  const std::string book_ = (dir_.path() / "orchard").string();
};

TEST_F(X11Command, ABookCommandShowsInTheWindowWhichAnswersAndSigtermEndsBothKeepingThePlace) {
  const std::string picture = (dir_.path() / "picture.png").string();
  const pid_t reader =
      Spawn({EBOOK_BINARY, "--allow-commands", book_},
            Environment({"DISPLAY=" + x_.display(), "EBOOK_SCREENSHOT=" + picture,
                         "EBOOK_BOOKMARKS=.", "XDG_RUNTIME_DIR=" + (dir_.path() / "run").string(),
                         "LSAN_OPTIONS=suppressions=" X11_LEAKS_SUPPRESSIONS},
                        {"EBOOK_DISPLAY", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"}),
            dir_.path().string());
  ASSERT_GT(reader, 0);
  const std::string window = XdoTool(x_.display(), "search --sync --name orchard");
  ASSERT_FALSE(window.empty()) << "no window named after the book opened";
  const std::string id = window.substr(0, window.find('\n'));
  const auto picture_after = [&](const std::string& keys) {
    std::filesystem::remove(picture);
    if (!keys.empty()) XdoTool(x_.display(), "key --window " + id + " " + keys);
    XdoTool(x_.display(), "key --window " + id + " F12");
    for (int i = 0; i < 300 && !std::filesystem::exists(picture); ++i) {
      std::this_thread::sleep_for(10ms);
    }
    return ReadPng(picture);
  };
  const platform::FontPatterns& font = platform::window::BuiltInFont();

  picture_after("Return");
  const Image page = picture_after("Next");
  // The command runs; the window takes F12 meanwhile and shows it in its box.
  XdoTool(x_.display(), "key --window " + id + " h");
  for (int i = 0; i < 500 && FileText("child.pid").empty(); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_FALSE(FileText("child.pid").empty()) << "the command did not start";
  const Image running = picture_after("");
  EXPECT_NE(RowShowing(running, font, "A command of this book is running"), 0);
  EXPECT_NE(RowShowing(running, font, "sh child.sh"), 0);

  std::filesystem::remove(picture);
  ::kill(reader, SIGTERM);
  EXPECT_EQ(WaitFor(reader), 0) << "the reader did not end on SIGTERM while its command ran";
  EXPECT_TRUE(window_test::ProcessGone(std::stoi(FileText("child.pid")))) << "the command runs on";
  EXPECT_EQ(ReadPng(picture), running) << "the last picture shows the command's box";
  // The place kept is the page the command was started from.
  const std::string place = FileText("orchard.BMK");
  ASSERT_EQ(place.size(), 500u) << "the place was not kept";
  const int top = static_cast<unsigned char>(place[0]) | static_cast<unsigned char>(place[1]) << 8;
  EXPECT_GT(top, 1);
  EXPECT_TRUE(PictureShows(page, font, 1, 1, "Line " + std::to_string(top) + " of apples"))
      << "kept line " << top;
}

}  // namespace
