// Child programs on POSIX. The terminal goes to the child in the mode the reader found it in
// and comes back redrawn; the reader ignores Ctrl-C and Ctrl-\ meanwhile (the child gets them,
// as under a shell). A console that stays in sight (the window) shows the command and keeps
// answering, and closing it ends the command. A child that cannot exec reports why through a
// pipe and leaves with _exit, never through the reader's own exit chain.
#include "platform/posix/host_process.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/posix/host_file_system.h"

namespace platform::posix {
namespace {

constexpr int kInsufficientMemory = 8;
constexpr int kBadFormat = 11;
constexpr char kDefaultShell[] = "/bin/sh";
// How often a watched child is looked at, and how long it has to end when asked.
constexpr int kWatchStepMs = 20;
constexpr std::chrono::milliseconds kEndGrace{500};

int DosErrorOfExec(int error_number) {
  switch (error_number) {
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
      return kInsufficientMemory;
    case ENOEXEC:
      return kBadFormat;
    default:
      return DosErrorFromErrno(error_number, error_number == ENOTDIR);
  }
}

std::string WithoutLeadingBlanks(const std::string& text) {
  const std::size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start);
}

void SetDisposition(int signal_number, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, previous);
}

// A directory of the user's alone: made 0700 when missing; one that is a link, belongs to someone
// else or lets others in is refused, since whoever can write there could take the swap file's
// names or read the reader's memory.
bool PrivateDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  const bool own = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) &&
                   status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
  ::close(fd);
  return own;
}

}  // namespace

StartSignals::StartSignals() {
  for (int s = 1; s < NSIG; ++s) {
    struct sigaction current {};
    if (::sigaction(s, nullptr, &current) == 0) ignored_[s] = current.sa_handler == SIG_IGN;
  }
  ::sigprocmask(SIG_BLOCK, nullptr, &mask_);
}

void StartSignals::RestoreInChild() const {
  for (int s = 1; s < NSIG; ++s) {
    if (s == SIGKILL || s == SIGSTOP) continue;
    struct sigaction action {};
    action.sa_handler = ignored_[s] ? SIG_IGN : SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(s, &action, nullptr);
  }
  ::sigprocmask(SIG_SETMASK, &mask_, nullptr);
}

void MapLargeBlocksApart() {
  constexpr int kLargeBlockBytes = 128 * 1024;  // the C library's own default
  ::mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
}

std::vector<std::string> ChildArguments(const std::string& program, const std::string& tail) {
  std::vector<std::string> arguments{program};
  const std::string rest = WithoutLeadingBlanks(tail);
  if (rest.size() >= 2 && rest[0] == '/' && (rest[1] == 'c' || rest[1] == 'C')) {
    arguments.push_back("-c");
    arguments.push_back(WithoutLeadingBlanks(rest.substr(2)));
    return arguments;
  }
  std::size_t start = 0;
  while ((start = rest.find_first_not_of(' ', start)) != std::string::npos) {
    const std::size_t end = rest.find(' ', start);
    arguments.push_back(rest.substr(start, end - start));
    start = end;
  }
  return arguments;
}

void HostProcess::SetProgramBlock(std::span<std::byte> block) {
  block_capacity_ = block.size();
  block_size_ = block.size();
}

// The arena is never given away on POSIX, so a resize only keeps the figure a DOS block has.
int HostProcess::ResizeProgramBlock(std::size_t size_bytes) {
  if (size_bytes > block_capacity_) return kInsufficientMemory;
  block_size_ = size_bytes;
  return dos::kOk;
}

std::string HostProcess::SwapDirectory() {
  const std::string directory =
      settings_.runtime_directory
          ? *settings_.runtime_directory + "/ebook"
          : settings_.temporary_directory + "ebook-" + std::to_string(::geteuid());
  return PrivateDirectory(directory) ? directory + "/" : std::string();
}

void HostProcess::SwapVectors() {
  if (!child_vectors_) {
    SetDisposition(SIGINT, SIG_IGN, &saved_interrupt_);
    SetDisposition(SIGQUIT, SIG_IGN, &saved_quit_);
    // Ctrl-Z stops the child and the reader together, and the shell's fg goes on with both.
    SetDisposition(SIGTSTP, start_.Ignored(SIGTSTP) ? SIG_IGN : SIG_DFL, &saved_stop_);
  } else {
    ::sigaction(SIGINT, &saved_interrupt_, nullptr);
    ::sigaction(SIGQUIT, &saved_quit_, nullptr);
    ::sigaction(SIGTSTP, &saved_stop_, nullptr);
  }
  child_vectors_ = !child_vectors_;
}

int HostProcess::Execute(const std::string& program, const std::string& tail) {
  const std::string path = program.empty() ? std::string(kDefaultShell) : PosixPath(program);
  const std::vector<std::string> arguments = ChildArguments(path, tail);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return kInsufficientMemory;
  console_.RestoreStartMode();
  const bool watched = console_.ShowRunningCommand(
      arguments.size() == 3 && arguments[1] == "-c" ? arguments[2] : tail);
  const pid_t child = ::fork();
  if (child == 0) {
    // A watched child gets a process group of its own, so that ending it reaches whatever it
    // started too; the terminal's children stay in the reader's, the terminal's foreground.
    if (watched) ::setpgid(0, 0);
    start_.RestoreInChild();
    // Nothing of the reader's but the terminal reaches the child (the book file, the swap file).
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execvp(argv[0], argv.data());
    const int error_number = errno;
    [[maybe_unused]] const ssize_t n = ::write(report[1], &error_number, sizeof error_number);
    ::_exit(127);
  }
  if (watched && child > 0) ::setpgid(child, child);  // whichever side comes first
  ::close(report[1]);
  int result = dos::kOk;
  if (child < 0) {
    result = DosErrorOfExec(errno);
  } else {
    int error_number = 0;
    ssize_t n = 0;
    while ((n = ::read(report[0], &error_number, sizeof error_number)) < 0 && errno == EINTR) {
    }
    if (n == static_cast<ssize_t>(sizeof error_number)) result = DosErrorOfExec(error_number);
    if (watched) {
      WatchChild(child);
    } else {
      int status = 0;
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  ::close(report[0]);
  if (watched) console_.ShowRunningCommand(std::nullopt);
  console_.Present();  // the terminal taken back, the whole text memory drawn again
  return result;
}

// The console keeps answering while the child runs. Ctrl-C interrupts the command, as it would
// under a shell, and the reader goes on; an end request (the window closed, SIGTERM) ends the
// command, SIGKILL after a grace, and stays for the reader, which then ends keeping its place.
void HostProcess::WatchChild(pid_t child) {
  const auto signal_child = [child](int signal_number) {
    ::kill(-child, signal_number);
    ::kill(child, signal_number);  // in case it could not be given its own group
  };
  std::optional<std::chrono::steady_clock::time_point> kill_at;
  while (true) {
    const pid_t done = ::waitpid(child, nullptr, WNOHANG);
    if (done == child || (done < 0 && errno != EINTR)) return;
    if (console_.TakeBreak()) signal_child(SIGINT);
    if (!kill_at && console_.StopPending()) {
      signal_child(SIGTERM);
      signal_child(SIGCONT);  // a stopped command could not act on it
      kill_at = std::chrono::steady_clock::now() + kEndGrace;
    }
    if (kill_at && std::chrono::steady_clock::now() >= *kill_at) signal_child(SIGKILL);
    console_.Delay(kWatchStepMs);
  }
}

}  // namespace platform::posix
