// The host printer: a CUPS destination, a device file written raw, or a print command started
// per job through /bin/sh with the job on a pipe; its output is dropped, as the screen belongs
// to the reader.
#include "platform/posix/host_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/cp437.h"
#include "platform/posix/pipe_signal.h"

namespace platform::posix {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string TrimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

constexpr int kPollStepMs = 50;
// A command asked to end that does not is ended for good after this long.
constexpr int kEndGraceMs = 500;

std::int64_t NowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Bytes written into a pipe that its reader has not taken yet.
int UnreadBytes(int pipe_fd) {
  int unread = 0;
  return ::ioctl(pipe_fd, FIONREAD, &unread) == 0 ? unread : 0;
}

}  // namespace

PrinterTarget ChoosePrinterTarget(const std::optional<std::string>& printer,
                                  const std::optional<std::string>& charset) {
  PrinterTarget target;
  const std::string setting = printer.value_or("");
  if (setting.starts_with('|')) {
    target.name = TrimBlanks(setting.substr(1));
    if (target.name.empty()) return {};
    target.kind = PrinterTarget::Kind::Command;
    target.utf8 = true;
  } else if (setting.find('/') != std::string::npos) {
    target.kind = PrinterTarget::Kind::Device;
    target.name = setting;
  } else {
    target.kind = PrinterTarget::Kind::Destination;
    target.name = TrimBlanks(setting);
    target.utf8 = true;
  }
  const std::string wanted = Lower(TrimBlanks(charset.value_or("")));
  if (wanted == "utf-8" || wanted == "utf8") target.utf8 = true;
  if (wanted == "cp437" || wanted == "ibm437" || wanted == "437") target.utf8 = false;
  return target;
}

bool PrinterStatusReady(int status) {
  return (status & LP_PSELECD) != 0 && (status & LP_PERRORP) != 0 && (status & LP_POUTPA) == 0;
}

std::string PrintableUtf8(std::string_view bytes, const CodePage& code_page) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    if (c == '\t' || c == '\n' || c == '\f' || c == '\r') {
      out += c;
    } else {
      AppendUtf8(out, code_page.ToUnicode(static_cast<std::uint8_t>(c)));
    }
  }
  return out;
}

HostPrinter::~HostPrinter() {
  if (job_pid_ > 0) EndCommand();
  if (device_fd_ >= 0) ::close(device_fd_);
}

void HostPrinter::Open() {
  if (job_pid_ > 0) EndCommand();
  if (device_fd_ >= 0) ::close(device_fd_);
  device_fd_ = -1;
  queue_.CancelJob();
  target_ = ChoosePrinterTarget(settings_.printer, settings_.printer_charset);
  if (target_.kind == PrinterTarget::Kind::Device) OpenDevice();
}

// Never blocks, neither here nor at a write: a FIFO nobody reads, like a printer that is
// switched off, is simply not there.
bool HostPrinter::OpenDevice() {
  const int fd =
      ::open(target_.name.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  device_fd_ = fd;
  return true;
}

// A missing device is a printer switched off; a missing file in a directory that exists is
// where the reader wants the jobs kept. It is made new, so nothing is written through a link
// planted at the name.
bool HostPrinter::CreateOutputFile() {
  if (errno != ENOENT || target_.name.starts_with("/dev/")) return false;
  const int fd =
      ::open(target_.name.c_str(),
             O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  device_fd_ = fd;
  return true;
}

bool HostPrinter::Ready(const StopCheck& stop) {
  switch (target_.kind) {
    case PrinterTarget::Kind::None:
      return false;
    case PrinterTarget::Kind::Command:
      return true;
    case PrinterTarget::Kind::Destination:
      return queue_.Ready(target_.name, stop);
    case PrinterTarget::Kind::Device:
      break;
  }
  // A printer switched on after the start is found at the next print.
  if (device_fd_ < 0 && !OpenDevice() && !CreateOutputFile()) return false;
  int status = 0;
  if (::ioctl(device_fd_, LPGETSTATUS, &status) != 0) return true;  // no printer port: a file
  return PrinterStatusReady(status);
}

// The command runs in a process group of its own, so that giving the job up ends whatever it
// started too; its output goes nowhere, as the screen belongs to the reader.
bool HostPrinter::StartCommand() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  ::posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigset_t none;
  ::sigfillset(&defaults);
  ::sigemptyset(&none);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setpgroup(&attributes, 0);
  ::posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  std::string shell = "/bin/sh";
  std::string dash_c = "-c";
  char* argv[] = {shell.data(), dash_c.data(), target_.name.data(), nullptr};
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, shell.c_str(), &actions, &attributes, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  ::close(fds[0]);
  if (error != 0 || ::fcntl(fds[1], F_SETFL, O_NONBLOCK) != 0) {
    ::close(fds[1]);
    if (error == 0) {
      job_pid_ = pid;
      EndCommand();
    }
    return false;
  }
  job_fd_ = fds[1];
  job_pid_ = pid;
  return true;
}

int HostPrinter::FinishCommand(const StopCheck& stop) {
  int status = 0;
  bool ended = false;
  std::int64_t last_progress_ms = NowMs();
  int unread = UnreadBytes(job_fd_);
  // The input stays open until the command has taken it all: a command that reads nothing is
  // then still seen stalling, and one that stopped reading early sees its end of file late.
  while (unread > 0 && !ended) {
    if (stop && stop()) return kStopped;
    if (NowMs() - last_progress_ms > stall_limit_ms_) return dos::kDeviceWriteFault;
    ::poll(nullptr, 0, kPollStepMs);
    const int now_unread = UnreadBytes(job_fd_);
    if (now_unread < unread) last_progress_ms = NowMs();
    unread = now_unread;
    ended = ::waitpid(job_pid_, &status, WNOHANG) == job_pid_;
  }
  ::close(job_fd_);
  job_fd_ = -1;
  last_progress_ms = NowMs();
  while (!ended) {
    const pid_t waited = ::waitpid(job_pid_, &status, WNOHANG);
    if (waited == job_pid_ || (waited < 0 && errno != EINTR)) {
      ended = true;
      break;
    }
    if (stop && stop()) return kStopped;
    if (NowMs() - last_progress_ms > stall_limit_ms_) return dos::kDeviceWriteFault;
    ::poll(nullptr, 0, kPollStepMs);
  }
  job_pid_ = -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? dos::kOk : dos::kDeviceWriteFault;
}

void HostPrinter::EndCommand() {
  if (job_fd_ >= 0) ::close(job_fd_);
  job_fd_ = -1;
  if (job_pid_ <= 0) return;
  ::kill(-job_pid_, SIGTERM);
  ::kill(job_pid_, SIGTERM);  // in case it could not be given its own group
  const std::int64_t give_up_ms = NowMs() + kEndGraceMs;
  while (::waitpid(job_pid_, nullptr, WNOHANG) == 0) {
    if (NowMs() > give_up_ms) {
      ::kill(-job_pid_, SIGKILL);
      ::kill(job_pid_, SIGKILL);
      ::waitpid(job_pid_, nullptr, 0);
      break;
    }
    ::poll(nullptr, 0, 10);
  }
  job_pid_ = -1;
}

// A command that went away makes the write fail with EPIPE instead of ending the reader through
// SIGPIPE.
int HostPrinter::WriteFully(int fd, const char* data, std::size_t count,
                            const StopCheck& stop) const {
  const PipeSignalHeld pipe_signal;
  int result = dos::kOk;
  std::size_t done = 0;
  std::int64_t last_progress_ms = NowMs();
  while (done < count) {
    const ssize_t n = ::write(fd, data + done, count - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      last_progress_ms = NowMs();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      result = dos::kDeviceWriteFault;
      break;
    }
    if (stop && stop()) {
      result = kStopped;
      break;
    }
    if (NowMs() - last_progress_ms > stall_limit_ms_) {
      result = dos::kDeviceWriteFault;
      break;
    }
    pollfd ready{fd, POLLOUT, 0};
    ::poll(&ready, 1, kPollStepMs);
  }
  return result;
}

Result<std::size_t> HostPrinter::Write(const void* data, std::size_t count,
                                       const StopCheck& stop) {
  const std::string_view bytes(static_cast<const char*>(data), count);
  const std::string converted = target_.utf8 ? PrintableUtf8(bytes, *code_page_) : std::string(bytes);
  int fd = -1;
  switch (target_.kind) {
    case PrinterTarget::Kind::None:
      return {0, dos::kDeviceWriteFault};
    case PrinterTarget::Kind::Destination: {
      const int error = queue_.Write(converted, stop);
      return {error == dos::kOk ? count : 0, error};
    }
    case PrinterTarget::Kind::Device:
      if (device_fd_ < 0 && !OpenDevice()) return {0, dos::kDeviceWriteFault};
      fd = device_fd_;
      break;
    case PrinterTarget::Kind::Command:
      if (job_pid_ < 0 && !StartCommand()) return {0, dos::kDeviceWriteFault};
      fd = job_fd_;
      break;
  }
  const int error = WriteFully(fd, converted.data(), converted.size(), stop);
  return {error == dos::kOk ? count : 0, error};
}

int HostPrinter::EndJob(const StopCheck& stop) {
  if (target_.kind == PrinterTarget::Kind::Destination) return queue_.EndJob(stop);
  if (job_pid_ < 0) return dos::kOk;
  return FinishCommand(stop);
}

void HostPrinter::CancelJob() {
  EndCommand();
  queue_.CancelJob();
}

}  // namespace platform::posix
