// The host printer: a device file written raw, or a print command started per job through
// /bin/sh with the job on a pipe; its output is dropped, as the screen belongs to the reader.
#include "platform/host/host_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/cp437.h"

namespace platform::host {
namespace {

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for a negative char, which a
  // byte above 127 can be.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string TrimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Writes everything to a pipe or device; false on a failure. A command that went away makes the
// write fail with EPIPE instead of ending the reader through SIGPIPE.
bool WriteFully(int fd, const char* data, std::size_t count) {
  sigset_t pipe_signal;
  sigset_t previous;
  ::sigemptyset(&pipe_signal);
  ::sigaddset(&pipe_signal, SIGPIPE);
  ::sigprocmask(SIG_BLOCK, &pipe_signal, &previous);
  bool ok = true;
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd, data + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The signal must be taken before the old mask is put back, or it would be delivered then.
      // The zero timeout returns at once if none is pending.
      if (n < 0 && errno == EPIPE) {
        const timespec no_wait{};
        ::sigtimedwait(&pipe_signal, nullptr, &no_wait);  // take the SIGPIPE now pending
      }
      ok = false;
      break;
    }
    // A pipe or device may take only part of the data; the next turn goes on from there.
    done += static_cast<std::size_t>(n);
  }
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  return ok;
}

}  // namespace

// An unset or empty setting falls back to lp when it is on the path. A leading '|' makes the rest
// a shell command, as in "| lp" for the name "lp"; anything else is a device path.
PrinterTarget ChoosePrinterTarget(const std::optional<std::string>& printer,
                                  const std::optional<std::string>& charset, bool lp_on_path) {
  PrinterTarget target;
  std::string setting = printer.value_or("");
  if (setting.empty()) {
    if (!lp_on_path) return target;
    setting = "|lp";
  }
  if (setting[0] == '|') {
    target.name = TrimBlanks(setting.substr(1));
    if (target.name.empty()) return {};
    target.kind = PrinterTarget::Kind::Command;
    target.utf8 = true;
  } else {
    target.kind = PrinterTarget::Kind::Device;
    target.name = setting;
  }
  // Read last, so the charset overrides what the kind of target chose; an unknown value leaves
  // that choice as it is.
  const std::string wanted = Lower(TrimBlanks(charset.value_or("")));
  if (wanted == "utf-8" || wanted == "utf8") target.utf8 = true;
  if (wanted == "cp437" || wanted == "ibm437" || wanted == "437") target.utf8 = false;
  return target;
}

bool ExecutableOnPath(const std::string& name, const std::optional<std::string>& path) {
  const std::string directories = path.value_or("/usr/bin:/bin");
  std::size_t start = 0;
  // The <= lets an empty last entry count: "/bin:" has size 5, and the turn at start = 5 finds "",
  // which stands for the current directory.
  while (start <= directories.size()) {
    std::size_t end = directories.find(':', start);
    if (end == std::string::npos) end = directories.size();
    std::string directory = directories.substr(start, end - start);
    if (directory.empty()) directory = ".";
    const std::string candidate = directory + "/" + name;
    struct stat st {};
    // A directory can pass the X_OK test too, so the candidate must also be a regular file.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

bool PrinterStatusReady(int status) {
  // The error line is active low: LP_PERRORP set means that there is no error.
  return (status & LP_PSELECD) != 0 && (status & LP_PERRORP) != 0 && (status & LP_POUTPA) == 0;
}

std::string PrintableUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (const char c : cp437) {
    // These bytes steer the printer and pass unchanged; the mapping would turn them into screen
    // glyphs, as it does the other control codes.
    if (c == '\t' || c == '\n' || c == '\f' || c == '\r') {
      out += c;
    } else {
      AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
    }
  }
  return out;
}

HostPrinter::~HostPrinter() {
  if (job_pid_ > 0) FinishCommand();
  if (device_fd_ >= 0) ::close(device_fd_);
}

// Ends a running command and closes the device before the settings are read anew. A device that
// cannot be opened is no error here, since Ready and Write try again.
void HostPrinter::Open() {
  if (job_pid_ > 0) FinishCommand();
  if (device_fd_ >= 0) ::close(device_fd_);
  device_fd_ = -1;
  target_ = ChoosePrinterTarget(environment_.Get("EBOOK_PRINTER"),
                                environment_.Get("EBOOK_PRINTER_CHARSET"),
                                ExecutableOnPath("lp", environment_.Get("PATH")));
  if (target_.kind == PrinterTarget::Kind::Device) OpenDevice();
}

// Never blocks: a FIFO nobody reads, like a printer that is switched off, is simply not there.
bool HostPrinter::OpenDevice() {
  // O_NONBLOCK makes the open of a FIFO without a reader fail at once. Without O_CREAT, a mistyped
  // path makes no new file.
  const int fd =
      ::open(target_.name.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // Blocking is put back for the writes: a busy printer would otherwise give EAGAIN, which
  // WriteFully takes as a failure.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    ::close(fd);
    return false;
  }
  device_fd_ = fd;
  return true;
}

bool HostPrinter::Ready() {
  switch (target_.kind) {
    case PrinterTarget::Kind::None:
      return false;
    case PrinterTarget::Kind::Command:
      // The command is started by the first Write of a job, so there is nothing to ask before
      // that.
      return true;
    case PrinterTarget::Kind::Device:
      break;
  }
  // A printer switched on after the start is found at the next print.
  if (device_fd_ < 0 && !OpenDevice()) return false;
  int status = 0;
  if (::ioctl(device_fd_, LPGETSTATUS, &status) != 0) return true;  // no printer port: a file
  return PrinterStatusReady(status);
}

bool HostPrinter::StartCommand() {
  int fds[2];
  // O_CLOEXEC keeps the pipe's own descriptors out of the command. If it held the write end, it
  // would never see the end of its input.
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  ::posix_spawnattr_init(&attributes);
  // Ignored signals and the signal mask are inherited through exec, so the command is given
  // default handling and an empty mask.
  sigset_t defaults;
  sigset_t none;
  ::sigfillset(&defaults);
  ::sigemptyset(&none);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::string shell = "/bin/sh";
  std::string dash_c = "-c";
  char* argv[] = {shell.data(), dash_c.data(), target_.name.data(), nullptr};
  pid_t pid = -1;
  // The error is returned, not left in errno. It covers only the start of the shell: a command
  // that the shell cannot find shows up later as its exit status in FinishCommand.
  const int error = ::posix_spawn(&pid, shell.c_str(), &actions, &attributes, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  ::close(fds[0]);
  if (error != 0) {
    ::close(fds[1]);
    return false;
  }
  job_fd_ = fds[1];
  job_pid_ = pid;
  return true;
}

// The pipe is closed before the wait, because a command that reads to the end of its input would
// otherwise never finish. True only for a normal exit with status 0.
bool HostPrinter::FinishCommand() {
  ::close(job_fd_);
  job_fd_ = -1;
  int status = 0;
  pid_t ended = -1;
  do {
    ended = ::waitpid(job_pid_, &status, 0);
  } while (ended < 0 && errno == EINTR);
  // Marks that no job is running, so the next Write starts a new command.
  job_pid_ = -1;
  return ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Result<std::size_t> HostPrinter::Write(const void* data, std::size_t count) {
  const std::string_view bytes(static_cast<const char*>(data), count);
  const std::string converted = target_.utf8 ? PrintableUtf8(bytes) : std::string(bytes);
  int fd = -1;
  switch (target_.kind) {
    case PrinterTarget::Kind::None:
      return {0, dos::kDeviceWriteFault};
    case PrinterTarget::Kind::Device:
      if (device_fd_ < 0 && !OpenDevice()) return {0, dos::kDeviceWriteFault};
      fd = device_fd_;
      break;
    case PrinterTarget::Kind::Command:
      if (job_pid_ < 0 && !StartCommand()) return {0, dos::kDeviceWriteFault};
      fd = job_fd_;
      break;
  }
  // The count returned on success is in the caller's bytes, not the converted ones: three
  // line-drawing characters go out as nine bytes of UTF-8, and 3 is returned.
  if (!WriteFully(fd, converted.data(), converted.size())) {
    // Reaps the failed command and clears the job.
    if (target_.kind == PrinterTarget::Kind::Command) FinishCommand();
    return {0, dos::kDeviceWriteFault};
  }
  return {count, dos::kOk};
}

int HostPrinter::EndJob() {
  // A device has no job to end and stays open for the next print.
  if (job_pid_ < 0) return dos::kOk;
  return FinishCommand() ? dos::kOk : dos::kDeviceWriteFault;
}

}  // namespace platform::host
