// The terminal console: drawing the text memory through ncursesw, reading and decoding input
// with poll(), the size notice, and giving the terminal back.
#define NCURSES_WIDECHAR 1
#include "platform/host/host_console.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/host/terminal_guard.h"

namespace platform::host {
namespace {

constexpr int kInputFd = 0;
constexpr int kOutputFd = 1;

std::uint64_t MonotonicNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000ull +
         static_cast<std::uint64_t>(now.tv_nsec);
}

std::uint64_t NowMs() { return MonotonicNs() / 1'000'000ull; }

// The glyphs are drawn as UTF-8; a terminal started without a UTF-8 locale gets one if the
// system has it. Only the character type is taken, so numbers keep the C form.
void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Pair 0 cannot be set, so pairs count from 1. A terminal of 8 colours and 64 pairs has one
// pair too few: grey on grey (white on grey, in bold) takes the pair of magenta on brown, the
// rarest combination, which is drawn as brown on magenta reversed.
constexpr int kSpareForeground = 5;
constexpr int kSpareBackground = 6;

bool IsSpareCombination(int foreground, int background) {
  return (foreground & 7) == kSpareForeground && background == kSpareBackground;
}

short PairNumber(int foreground, int background, bool bright_colours, bool pairs_short) {
  if (bright_colours) return static_cast<short>(1 + foreground + 16 * background);
  if (pairs_short && (foreground & 7) == 7 && background == 7) {
    return static_cast<short>(1 + kSpareForeground + 8 * kSpareBackground);
  }
  return static_cast<short>(1 + (foreground & 7) + 8 * background);
}

// Words of the notice laid into lines of at most `width` characters.
std::vector<std::string> WrapWords(const std::string& text, int width) {
  std::vector<std::string> lines{""};
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    start = end + 1;
    if (!lines.back().empty() && static_cast<int>(lines.back().size() + 1 + word.size()) > width) {
      lines.emplace_back();
    }
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
  }
  return lines;
}

}  // namespace

int CursesColour(int dos_colour) {
  static constexpr int kCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                     COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return kCurses[dos_colour & 7];
}

HostConsole::HostConsole(const HostOptions& options) {
  if (::isatty(kInputFd) == 0 || ::isatty(kOutputFd) == 0) {
    throw std::runtime_error("the reader needs a terminal on standard input and output");
  }
  mouse_ = options.mouse_enabled;
  Activate();
}

HostConsole::~HostConsole() {
  RestoreStartMode();
  if (started_) delscreen(set_term(nullptr));
}

void HostConsole::Activate() {
  if (active_) return;
  if (!started_) {
    termios start_settings{};
    ::tcgetattr(kInputFd, &start_settings);
    InstallTerminalGuard();  // before curses, so our SIGWINCH handler is the one kept
    UseUtf8Locale();
    if (newterm(nullptr, stdout, stdin) == nullptr) {
      throw std::runtime_error("this terminal type is unknown; set TERM, e.g. TERM=xterm");
    }
    started_ = true;
    ArmTerminalGuard(kOutputFd, start_settings);
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE);  // the key decoder reads the raw bytes, so Alt (ESC prefix) works
    intrflush(stdscr, FALSE);
    typeahead(-1);  // curses never looks at the input: every byte goes to the decoder
    leaveok(stdscr, FALSE);
    SetUpColours();
    const char* mouse_key = tigetstr(const_cast<char*>("kmous"));
    mouse_ = mouse_ && mouse_key != nullptr && mouse_key != reinterpret_cast<char*>(-1);
  } else {
    termios start_settings{};
    ::tcgetattr(kInputFd, &start_settings);
    ArmTerminalGuard(kOutputFd, start_settings);
    reset_prog_mode();
    clearok(curscr, TRUE);
    if (hand_over_ != nullptr) hand_over_->TakenOver();
  }
  active_ = true;
  full_redraw_ = true;
  cursor_visibility_ = -1;
  refresh();
  if (mouse_) WriteToTerminal(kOutputFd, kMouseOn);
}

void HostConsole::SetUpColours() {
  colour_ = has_colors();
  if (!colour_) return;
  start_color();
  bright_colours_ = COLORS >= 16 && COLOR_PAIRS > 16 * 8;
  pairs_short_ = !bright_colours_ && COLOR_PAIRS <= 8 * 8;
  const int foregrounds = bright_colours_ ? 16 : 8;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < foregrounds; ++fg) {
      if (pairs_short_ && IsSpareCombination(fg, bg)) continue;
      const short pair = PairNumber(fg, bg, bright_colours_, pairs_short_);
      if (pair >= COLOR_PAIRS) continue;
      init_pair(pair, static_cast<short>(CursesColour(fg) + (fg >= 8 ? 8 : 0)),
                static_cast<short>(CursesColour(bg)));
    }
  }
}

void HostConsole::RestoreStartMode() {
  if (!active_) return;
  if (hand_over_ != nullptr) hand_over_->GivenBack();
  if (mouse_) WriteToTerminal(kOutputFd, kMouseOff);
  curs_set(1);
  endwin();
  // Keys typed ahead and mouse reports still in flight belong to the reader, not to the shell.
  ::tcflush(kInputFd, TCIFLUSH);
  active_ = false;
  DisarmTerminalGuard();
}

bool HostConsole::HandleResize() {
  if (!active_ || !TakeResize()) return false;
  winsize size{};
  if (::ioctl(kOutputFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  clearok(curscr, TRUE);
  full_redraw_ = true;
  return true;
}

void HostConsole::DrawSizeNotice() {
  const std::string notice = "This book needs a terminal of at least 80 x 25; this one is " +
                             std::to_string(COLS) + " x " + std::to_string(LINES) +
                             ". Please enlarge it.";
  attrset(A_NORMAL);
  erase();
  int row = 0;
  for (const std::string& line : WrapWords(notice, COLS)) {
    if (row < LINES) mvaddnstr(row++, 0, line.c_str(), COLS);
  }
  curs_set(0);
  cursor_visibility_ = 0;
  refresh();
  notice_shown_ = true;
  full_redraw_ = true;
}

void HostConsole::DrawCell(int column, int row) {
  const Cell& cell = text_.At(column, row);
  const int foreground = cell.attribute & 0x0f;
  const int background = (cell.attribute >> 4) & 0x07;
  char32_t glyph = Cp437ToUnicode(cell.character);
  if (glyph < 0x20) glyph = U' ';
  const wchar_t characters[2] = {static_cast<wchar_t>(glyph), L'\0'};
  attr_t attributes = A_NORMAL;
  short pair = 0;
  if (colour_) {
    if (pairs_short_ && IsSpareCombination(foreground, background)) {
      pair = PairNumber(background, foreground & 7, bright_colours_, pairs_short_);
      attributes |= A_REVERSE;
    } else {
      pair = PairNumber(foreground, background, bright_colours_, pairs_short_);
    }
    if (pair >= COLOR_PAIRS) pair = 0;
    if (!bright_colours_ && foreground >= 8) attributes |= A_BOLD;
  } else {
    if (background != 0) attributes |= A_REVERSE;
    if (foreground >= 8) attributes |= A_BOLD;
  }
  cchar_t drawn{};
  setcchar(&drawn, characters, attributes, pair, nullptr);
  mvadd_wch(row - 1, column - 1, &drawn);
}

void HostConsole::Present() {
  Activate();
  HandleResize();
  if (LINES < kRows || COLS < kColumns) {
    if (!notice_shown_ || full_redraw_) DrawSizeNotice();
    return;
  }
  if (notice_shown_) {
    erase();
    notice_shown_ = false;
    full_redraw_ = true;
  }
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (full_redraw_ || text_.At(column, row) != shown_.At(column, row)) DrawCell(column, row);
    }
  }
  shown_ = text_;
  full_redraw_ = false;
  const CursorState& cursor = text_.cursor;
  const int visibility = cursor.visible ? 1 : 0;
  if (visibility != cursor_visibility_) {
    curs_set(visibility);
    cursor_visibility_ = visibility;
  }
  if (cursor.visible && TextMemory::OnScreen(cursor.column, cursor.row)) {
    move(cursor.row - 1, cursor.column - 1);
  }
  refresh();
}

bool HostConsole::EndPending() const { return input_closed_ || EndRequested(); }

void HostConsole::TakeDecoded() {
  while (const std::optional<InputEvent> event = decoder_.Next(NowMs())) {
    if (event->kind == InputEvent::Kind::Key && event->character == 3) {
      break_pending_ = true;  // Ctrl-C is Ctrl-Break: acted on by the run time, never a key
      continue;
    }
    queue_.push_back(*event);
  }
}

void HostConsole::Pump(int wait_ms) {
  pollfd fds[2] = {{kInputFd, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
  const int ready = ::poll(fds, SignalWakeFd() >= 0 ? 2 : 1, wait_ms);
  if (ready > 0 && (fds[1].revents & POLLIN) != 0) DrainSignalWake();
  // A full buffer may end inside a sequence whose rest is already waiting (a held-down arrow
  // key, a paste): reading on keeps the Esc timeout from cutting it while the reader is busy.
  bool readable = ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  while (readable) {
    char buffer[256];
    const ssize_t n = ::read(kInputFd, buffer, sizeof buffer);
    if (n > 0) {
      decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), NowMs());
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      input_closed_ = true;  // the terminal is gone: end as if told to
    }
    pollfd more{kInputFd, POLLIN, 0};
    readable = n == static_cast<ssize_t>(sizeof buffer) && ::poll(&more, 1, 0) > 0 &&
               (more.revents & POLLIN) != 0;
  }
  TakeDecoded();
}

bool HostConsole::InputWaiting() {
  Pump(0);
  DropInputWhileTooSmall();
  return !queue_.empty() || EndPending();
}

// Keys and clicks made while the size notice hides the book would act unseen: they are
// dropped. Ctrl-C and an end request still count.
void HostConsole::DropInputWhileTooSmall() {
  if (active_ && (LINES < kRows || COLS < kColumns)) queue_.clear();
}

std::optional<InputEvent> HostConsole::ReadInput(int timeout_ms) {
  Present();
  const std::uint64_t deadline_ms = NowMs() + static_cast<std::uint64_t>(std::max(timeout_ms, 0));
  while (true) {
    if (EndPending()) {
      InputEvent end;
      end.kind = InputEvent::Kind::Terminate;
      return end;
    }
    DropInputWhileTooSmall();
    if (!queue_.empty()) {
      const InputEvent event = queue_.front();
      queue_.pop_front();
      return event;
    }
    if (break_pending_) return std::nullopt;  // wakes the reader to act on Ctrl-Break
    const std::uint64_t now_ms = NowMs();
    int wait_ms = -1;
    if (timeout_ms >= 0) {
      if (now_ms >= deadline_ms) return std::nullopt;
      wait_ms = static_cast<int>(deadline_ms - now_ms);
    }
    if (const auto settle_ms = decoder_.MsUntilSettled(now_ms)) {
      const int settle = static_cast<int>(*settle_ms) + 1;
      wait_ms = wait_ms < 0 ? settle : std::min(wait_ms, settle);
    }
    Pump(wait_ms);
    if (HandleResize()) Present();  // drawn again at the new size while the reader waits
  }
}

MouseState HostConsole::ReadMouse() {
  if (!mouse_) return {};
  Pump(0);
  return decoder_.mouse();
}

// A terminal's pointer cannot be moved by the program; motion is measured from where the
// pointer really is, so centring it is left out.
void HostConsole::SetMousePosition(int, int) {}

// The bytes waiting are still decoded before they are dropped: a button released or Ctrl-C
// pressed among them must not be lost with the keys.
void HostConsole::FlushInput() {
  while (true) {
    pollfd fd{kInputFd, POLLIN, 0};
    if (::poll(&fd, 1, 0) <= 0 || (fd.revents & POLLIN) == 0) break;
    char buffer[256];
    const ssize_t n = ::read(kInputFd, buffer, sizeof buffer);
    if (n <= 0) break;
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), NowMs());
  }
  TakeDecoded();
  decoder_.Clear();
  queue_.clear();
}

bool HostConsole::TakeBreak() {
  Pump(0);
  const bool taken = break_pending_;
  break_pending_ = false;
  return taken;
}

std::uint32_t HostConsole::TickCount() {
  // 18.2 ticks a second: ns * 182 / 10^10, kept in range by dividing first.
  return static_cast<std::uint32_t>(MonotonicNs() / 1'000'000ull * 182ull / 10'000ull);
}

void HostConsole::Delay(int ms) {
  Present();
  if (ms <= 0) return;
  timespec wait{ms / 1000, static_cast<long>(ms % 1000) * 1'000'000L};
  while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

}  // namespace platform::host
