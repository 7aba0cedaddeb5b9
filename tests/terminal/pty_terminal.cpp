// The pseudo-terminal harness: forkpty, a libvterm screen fed with everything the child writes,
// and the checks that the terminal was given back.
#include "terminal/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "platform/cp437.h"

namespace terminal_test {
namespace {

using Clock = std::chrono::steady_clock;
// A frame drawn in several writes arrives within this; the program is waiting after it.
constexpr int kFrameQuietMs = 50;

// Terminal colour index (ANSI order: 1 is red) to DOS colour (1 is blue).
int DosFromAnsi(int index) {
  // The two orders swap the red and blue bits, so ANSI 1 (red) becomes 4 and ANSI 4 becomes 1. The
  // bright half keeps its offset: 9 becomes 4 + 8 = 12.
  static constexpr int kDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kDos[index & 7] + (index >= 8 ? 8 : 0);
}

// The xterm palette's 16 colours, for a terminal that reports them as RGB.
int DosFromRgb(const VTermColor& colour) {
  // The rows stand in ANSI order, so the index of the nearest one still has to go through
  // DosFromAnsi.
  static constexpr int kRgb[16][3] = {
      {0, 0, 0},       {224, 0, 0},    {0, 224, 0},    {224, 224, 0},
      {0, 0, 224},     {224, 0, 224},  {0, 224, 224},  {224, 224, 224},
      {128, 128, 128}, {255, 64, 64},  {64, 255, 64},  {255, 255, 64},
      {64, 64, 255},   {255, 64, 255}, {64, 255, 255}, {255, 255, 255}};
  int best = 0;
  long best_distance = -1;
  for (int i = 0; i < 16; ++i) {
    const long dr = colour.rgb.red - kRgb[i][0];
    const long dg = colour.rgb.green - kRgb[i][1];
    const long db = colour.rgb.blue - kRgb[i][2];
    const long distance = dr * dr + dg * dg + db * db;
    // A negative distance means nothing has been compared yet, so row 0 is taken first. The strict
    // comparison keeps the lower index on a tie.
    if (best_distance < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return DosFromAnsi(best);
}

int DosColour(const VTermColor& colour, bool bold, bool foreground) {
  // This test comes first because a default colour also carries an indexed or RGB value, which
  // would otherwise be reported as a real colour.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return -1;
  }
  int dos = VTERM_COLOR_IS_INDEXED(&colour) ? DosFromAnsi(colour.indexed.idx) : DosFromRgb(colour);
  if (foreground && bold && dos < 8) dos += 8;  // a terminal of 8 colours shows bright as bold
  return dos;
}

}  // namespace

// libvterm takes plain function pointers, so the hooks are static and get their PtyTerminal back
// through the user pointer. The struct stays outside the unnamed namespace to match the friend
// declaration that opens the private fields to it.
struct VTermHooks {
  // Runs inside vterm_input_write, so the flags are up to date once Pump or Scribble returns.
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<PtyTerminal*>(user);
    switch (prop) {
      case VTERM_PROP_ALTSCREEN:
        self->alt_screen_ = value->boolean != 0;
        break;
      case VTERM_PROP_CURSORVISIBLE:
        self->cursor_visible_ = value->boolean != 0;
        break;
      case VTERM_PROP_MOUSE:
        self->mouse_mode_ = value->number;
        break;
      default:
        break;
    }
    return 1;
  }
  // The terminal's answers to the child's queries go back to the child.
  static void Reply(const char* bytes, size_t length, void* user) {
    auto* self = static_cast<PtyTerminal*>(user);
    // The descriptor is -1 until forkpty has run and again after HangUp; a reply at those times is
    // dropped.
    if (self->master_fd_ >= 0) {
      [[maybe_unused]] const ssize_t n = ::write(self->master_fd_, bytes, length);
    }
  }
};

namespace {
// The slots are filled by position, and the fourth is the property hook.
const VTermScreenCallbacks kScreenCallbacks = {nullptr, nullptr, nullptr, VTermHooks::SetTermProp,
                                               nullptr, nullptr, nullptr, nullptr};
}  // namespace

PtyTerminal::PtyTerminal(const std::string& binary, const std::vector<std::string>& arguments,
                         const PtyOptions& options)
    : columns_(options.columns),
      rows_(options.rows),
      read_bytes_per_second_(options.read_bytes_per_second),
      pacing_start_(Clock::now()) {
  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, options.utf8 ? 1 : 0);
  screen_ = vterm_obtain_screen(vterm_);
  // Without the second buffer libvterm ignores a switch to the alternate screen, and alt_screen_
  // would stay false.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_output_set_callback(vterm_, VTermHooks::Reply, this);
  vterm_screen_reset(screen_, 1);

  // The size goes in with the fork, so the child finds it at its first query and needs no
  // SIGWINCH.
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  child_ = ::forkpty(&master_fd_, nullptr, nullptr, &size);
  if (child_ < 0) throw std::runtime_error("forkpty failed");
  // The child's branch ends in execv or _exit and does not return into the test. _exit skips the
  // exit handlers and stdio buffers copied from the parent. A failed start shows up later as exit
  // code 126 (directory) or 127 (exec).
  if (child_ == 0) {
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::unsetenv("LC_ALL");
    // Places are kept beside the test's book, never in the user's own store; a test of the
    // store sets its own.
    ::setenv("EBOOK_BOOKMARKS", ".", 1);
    // Set after the defaults above and with overwrite on, so a test can replace any of them.
    for (const auto& [name, value] : options.environment) ::setenv(name.c_str(), value.c_str(), 1);
    // This comes before execv, so a relative binary path is resolved from the new directory.
    if (!options.working_directory.empty() && ::chdir(options.working_directory.c_str()) != 0) {
      ::_exit(126);
    }
    // The pointers refer to strings in the child's own copy of memory, which lasts until execv
    // replaces it. execv needs the closing null.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::fcntl(master_fd_, F_SETFL, ::fcntl(master_fd_, F_GETFL) | O_NONBLOCK);
}

PtyTerminal::~PtyTerminal() {
  // An exit code below zero means the child has not been reaped, so its pid cannot yet belong to
  // another process.
  if (exit_code_ < 0 && child_ > 0) {
    ::kill(child_, SIGKILL);
    // The blocking wait leaves no zombie behind.
    Reap(true);
  }
  if (master_fd_ >= 0) ::close(master_fd_);
  vterm_free(vterm_);
}

// The bytes bypass output_, so searches of the child's output do not find them, but they can still
// change the mode flags through the hooks.
void PtyTerminal::Scribble(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
}

void PtyTerminal::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EAGAIN) {
      // The child may have stopped reading because its own output is blocked. Draining that output
      // lets it go on; merely retrying the write could leave both sides stuck.
      Pump(10);
      continue;
    }
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtyTerminal::Signal(int signal_number) {
  // Once reaped, the pid may be reused, so the signal is not sent.
  if (exit_code_ < 0) ::kill(child_, signal_number);
}

void PtyTerminal::HangUp() {
  ::close(master_fd_);
  // With -1 here the destructor and Reply leave the old descriptor number alone, since it may be
  // reused. closed_ makes Pump return false at once, so the child's end is then learned through
  // Reap.
  master_fd_ = -1;
  closed_ = true;
}

void PtyTerminal::SetLineMode() {
  termios settings{};
  if (::tcgetattr(master_fd_, &settings) != 0) return;
  // The flags are added to the current settings, so whatever else the child changed stays as it
  // is.
  settings.c_lflag |= ICANON | ECHO | ISIG;
  ::tcsetattr(master_fd_, TCSANOW, &settings);
}

// Three sizes must agree: the fields that bound RowText and Dump, the emulator's grid, and the
// kernel's window size. The kernel's comes last because it prompts the child to redraw.
void PtyTerminal::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(master_fd_, TIOCSWINSZ, &size);  // the kernel sends the child SIGWINCH
}

// On a slow line, the bytes the line could have carried since it was idle; the rest of what
// the child wrote waits in the terminal's buffer, as it would behind a modem.
std::size_t PtyTerminal::LineAllows() {
  // 4096 is the size of Pump's buffer. Each return is capped at it, so the read there cannot
  // overrun.
  if (read_bytes_per_second_ <= 0) return 4096;
  const auto elapsed = std::chrono::duration<double>(Clock::now() - pacing_start_).count();
  const auto carried = static_cast<std::size_t>(elapsed * read_bytes_per_second_);
  // An idle line banks no more than a twentieth of a second.
  const auto burst = static_cast<std::size_t>(read_bytes_per_second_ / 20 + 1);
  // Moving the count forward forfeits unused time. At 1000 bytes a second the burst is 51: with
  // 2000 carried and 100 read, the count becomes 1949 and 51 bytes are allowed.
  if (carried > paced_bytes_ + burst) paced_bytes_ = carried - burst;
  return carried > paced_bytes_ ? std::min<std::size_t>(carried - paced_bytes_, 4096) : 0;
}

bool PtyTerminal::Pump(int wait_ms) {
  // True says only that the line is still open, not that anything was read; callers compare the
  // size of output_ to learn that.
  if (closed_) return false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(wait_ms, 0));
  std::size_t allowed = LineAllows();
  while (allowed == 0) {  // the line is busy: wait for it, within the caller's wait
    if (Clock::now() >= deadline) return true;
    ::usleep(2000);
    allowed = LineAllows();
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  pollfd fd{master_fd_, POLLIN, 0};
  if (::poll(&fd, 1, std::max<int>(0, static_cast<int>(left.count()))) <= 0) return true;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::read(master_fd_, buffer, allowed);
    if (n > 0) {
      output_.append(buffer, static_cast<std::size_t>(n));
      vterm_input_write(vterm_, buffer, static_cast<std::size_t>(n));
      // An unpaced line is drained until EAGAIN. A paced one gets a single read per call, so the
      // allowance is worked out afresh each time.
      if (read_bytes_per_second_ <= 0) continue;
      paced_bytes_ += static_cast<std::size_t>(n);
      return true;
    }
    if (n < 0 && errno == EAGAIN) return true;
    closed_ = true;  // EIO: every copy of the child's side is closed
    return false;
  }
}

void PtyTerminal::Reap(bool wait) {
  // A status can be collected once. Later calls keep the stored code, which is never negative, so
  // -1 stays free to mean "not reaped".
  if (exit_code_ >= 0) return;
  int status = 0;
  if (::waitpid(child_, &status, wait ? 0 : WNOHANG) != child_) return;
  // A child ended by SIGKILL (9) gives 128 + 9 = 137.
  exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool PtyTerminal::WaitForText(const std::string& text, int row, int deadline_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(deadline_ms);
  while (true) {
    // Row 0 runs from 1 to rows_; row 25 runs from 25 to 25. Each row is searched alone, so text
    // that wraps onto the next row is not found.
    for (int r = row == 0 ? 1 : row; r <= (row == 0 ? rows_ : row); ++r) {
      if (RowText(r).find(text) != std::string::npos) {
        Settle(kFrameQuietMs);  // the rest of the frame that showed the text
        return true;
      }
    }
    if (Clock::now() >= deadline) return false;
    if (!Pump(20)) {
      // A closed line may come before the exit status is ready. Pump no longer waits then, so the
      // sleep below keeps the loop from spinning.
      Reap(false);
      if (exit_code_ >= 0) return false;
      ::usleep(20'000);
    }
  }
}

void PtyTerminal::Settle(int quiet_ms) {
  // The cap stops a child that keeps writing from holding the test. Quiet is judged by bytes
  // received, so a redraw that leaves the screen the same still counts as activity.
  const auto deadline = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
  std::size_t seen = output_.size();
  while (Clock::now() < deadline && Pump(quiet_ms) && output_.size() != seen) seen = output_.size();
}

bool PtyTerminal::WaitForExit(int deadline_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(deadline_ms);
  while (true) {
    if (closed_) ::usleep(20'000);
    // Reading goes on during the wait because a child blocked on a full terminal buffer could not
    // exit.
    Pump(20);
    Reap(false);
    if (exit_code_ >= 0) {
      // Output can remain in the buffer after the child has ended, so it is read until a pass adds
      // nothing.
      std::size_t seen = output_.size();
      while (Pump(50) && output_.size() != seen) seen = output_.size();  // the last bytes written
      return true;
    }
    if (Clock::now() >= deadline) return false;
  }
}

std::string PtyTerminal::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) {
    const char32_t glyph = Glyph(column, row);
    // A cell nothing was written to holds 0 and becomes a space, which keeps later columns in
    // place.
    platform::AppendUtf8(text, glyph == 0 ? U' ' : glyph);
  }
  return text;
}

char32_t PtyTerminal::Glyph(int column, int row) const {
  VTermScreenCell cell{};
  // Callers count from 1 and libvterm from 0, with the row first.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.chars[0];
}

int PtyTerminal::Foreground(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return DosColour(cell.attrs.reverse ? cell.bg : cell.fg, cell.attrs.bold != 0, true);
}

int PtyTerminal::Background(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return DosColour(cell.attrs.reverse ? cell.fg : cell.bg, false, false);
}

std::string PtyTerminal::Look(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  std::string look;
  if (cell.attrs.bold != 0) look += "bold ";
  if (cell.attrs.underline != 0) look += "underline ";
  if (cell.attrs.reverse != 0) look += "reverse ";
  // Each word brings a trailing space, and the last is removed; a plain cell gives "".
  if (!look.empty()) look.pop_back();
  return look;
}

std::string PtyTerminal::Dump() const {
  std::string dump;
  // The bar marks the row's end, making trailing blanks visible.
  for (int row = 1; row <= rows_; ++row) dump += RowText(row) + "|\n";
  return dump;
}

bool PtyTerminal::ApplicationCursorKeys() const {
  const std::size_t set = output_.rfind("\x1b[?1h");
  const std::size_t reset = output_.rfind("\x1b[?1l");
  // The later switch wins: set at 10 and reset at 40 gives false, as does no set at all.
  return set != std::string::npos && (reset == std::string::npos || reset < set);
}

std::string PtyTerminal::RestoreProblems() const {
  std::string problems;
  if (alt_screen_) problems += "still on the alternate screen; ";
  // Unlike alt_screen_, this looks at the child's own bytes, so a Scribble that leaves the
  // alternate screen does not hide a missing exit.
  const std::size_t entered = output_.rfind("\x1b[?1049h");
  const std::size_t left = output_.rfind("\x1b[?1049l");
  if (entered != std::string::npos && (left == std::string::npos || left < entered)) {
    problems += "the alternate screen was never left; ";
  }
  if (!cursor_visible_) problems += "cursor hidden; ";
  if (mouse_mode_ != 0) problems += "mouse reporting on; ";
  termios settings{};
  // After HangUp there is no descriptor to ask, so the line settings are not checked.
  if (master_fd_ >= 0 && ::tcgetattr(master_fd_, &settings) == 0 &&
      ((settings.c_lflag & ICANON) == 0 || (settings.c_lflag & ECHO) == 0)) {
    problems += "line mode or echo left off; ";
  }
  return problems;
}

}  // namespace terminal_test
