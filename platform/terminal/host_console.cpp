// The terminal console: drawing the text memory in frames of the encoder, the terminal's modes
// and the size notice, reading and decoding input with poll(), and giving the terminal back.
#include "platform/terminal/host_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/posix/signals.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_codes.h"
#include "platform/terminal/terminal_guard.h"

namespace platform::terminal {
namespace {

constexpr char kDeviceAttributesQuery[] = "\x1b[c";

std::uint64_t MonotonicNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000ull +
         static_cast<std::uint64_t>(now.tv_nsec);
}

std::uint64_t NowMs() { return MonotonicNs() / 1'000'000ull; }

// The reader's modes: every key as it is typed, unechoed, with no signal keys (Ctrl-C is
// Ctrl-Break, read as a key), no flow control and no return turned into a new line, and output
// without a return added to each new line.
termios ReaderSettings(termios settings) {
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL);
  settings.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  settings.c_lflag |= NOFLSH;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

// A new line written to the terminal comes out as return and new line (ONLCR).
bool NewlineReturns() {
  termios settings{};
  return ::tcgetattr(kOutputFd, &settings) == 0 && (settings.c_oflag & OPOST) != 0 &&
         (settings.c_oflag & ONLCR) != 0;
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

HostConsole::HostConsole(const HostOptions& options, const Settings& settings)
    : CoreConsole(NowMs),
      terminal_type_(settings.term),
      decoder_(core_.mouse(), settings.esc_delay_ms) {
  if (::isatty(kInputFd) == 0 || ::isatty(kOutputFd) == 0) {
    throw std::runtime_error("the reader needs a terminal on standard input and output");
  }
  mouse_ = options.mouse_enabled;
  no_colour_ = settings.no_colour;
  utf8_locale_ = LocaleIsUtf8(settings);
  Activate();
}

HostConsole::~HostConsole() { RestoreStartMode(); }

void HostConsole::Activate() {
  if (active_) return;
  if (!started_) {
    ::tcgetattr(kInputFd, &start_settings_);
    posix::InstallSignalHandlers();
    if (!SetUpTerminalEntry(kOutputFd)) {
      throw std::runtime_error(std::string("this terminal (TERM=") +
                               (terminal_type_ && !terminal_type_->empty() ? *terminal_type_
                                                                           : "unset") +
                               ") cannot be used: its type is unknown or it cannot place the "
                               "cursor; set TERM to the type of your terminal, e.g. TERM=xterm");
    }
    started_ = true;
    ArmTerminalGuard(kOutputFd, start_settings_);
    reader_settings_ = ReaderSettings(start_settings_);
    console_codes_ = ReadConsoleCodes();
    charset_ = ReadTerminalCharset(utf8_locale_);
    console_codes_.enter += charset_.enable;
    SetUpColours();
    mouse_ = mouse_ && console_codes_.mouse;
    ReadSize();
  } else {
    RearmTerminalGuard();
    if (hand_over_ != nullptr) hand_over_->TakenOver();
  }
  // At once, not once the output has drained: that would wait on the terminal at every start.
  ::tcsetattr(kInputFd, TCSANOW, &reader_settings_);
  WriteFrame(console_codes_.enter);
  active_ = true;
  cursor_visibility_ = -1;
  if (!encoder_) {
    encoder_.emplace(ReadTerminalCodes(NewlineReturns(), colour_, codePage(), charset_));
    encoder_->SetTerminalSize(columns_, rows_);
    decoder_.SetScreenOrigin(encoder_->origin().column_offset, encoder_->origin().row_offset);
  }
  encoder_->Spoiled();  // the first frame clears whatever the terminal shows
  full_redraw_ = notice_shown_;
  presented_ = false;
  if (mouse_) WriteToTerminal(kOutputFd, kMouseOn);
}

// The frames set the terminal's colours themselves. NO_COLOR (set and not empty) asks for none,
// as a terminal without them shows the book.
void HostConsole::SetUpColours() { colour_ = TerminalHasColours() && !no_colour_; }

// The window's size as the terminal tells it, else as its entry gives it.
void HostConsole::ReadSize() {
  winsize size{};
  if (::ioctl(kOutputFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
    return;
  }
  if (console_codes_.columns > 0) columns_ = console_codes_.columns;
  if (console_codes_.rows > 0) rows_ = console_codes_.rows;
}

bool HostConsole::HandleResize() {
  if (!active_ || !posix::TakeResize()) return false;
  ReadSize();
  if (encoder_) {
    encoder_->SetTerminalSize(columns_, rows_);
    decoder_.SetScreenOrigin(encoder_->origin().column_offset, encoder_->origin().row_offset);
  }
  full_redraw_ = true;
  return true;
}

void HostConsole::DrawSizeNotice() {
  const std::string notice = "This book needs a terminal of at least 80 x 25; this one is " +
                             std::to_string(columns_) + " x " + std::to_string(rows_) +
                             ". Please enlarge it, or press Ctrl-C to end.";
  HandBackFrames();
  std::string bytes = console_codes_.attributes_off + console_codes_.clear;
  int row = 1;
  for (const std::string& line : WrapWords(notice, columns_)) {
    if (row > rows_) break;
    bytes += console_codes_.move_to(row++, 1) + line.substr(0, static_cast<std::size_t>(columns_));
  }
  WriteFrame(bytes);
  ShowCursor(false);
  notice_shown_ = true;
  full_redraw_ = true;
}

// What the console writes itself (the size notice, the give-back) goes out in the normal colours
// and attributes; what the terminal shows is no longer known to the frames.
void HostConsole::HandBackFrames() {
  if (!encoder_) return;
  WriteFrame(encoder_->HandBack());
  presented_ = false;
}

void HostConsole::ShowCursor(bool visible) {
  const int visibility = visible ? 1 : 0;
  if (visibility == cursor_visibility_) return;
  WriteFrame(visible ? console_codes_.show_cursor : console_codes_.hide_cursor);
  cursor_visibility_ = visibility;
}

void HostConsole::WriteFrame(const std::string& bytes) {
  if (!bytes.empty()) WriteToTerminal(kOutputFd, bytes);
}

void HostConsole::CodePageChanged() {
  decoder_.SetCodePage(codePage());
  if (encoder_) encoder_->SetGlyphs(TerminalGlyphs(codePage(), charset_));
  if (hand_over_ != nullptr) hand_over_->CodePageChanged(codePage());
  full_redraw_ = true;
}

void HostConsole::Present() {
  Activate();
  HandleResize();
  if (TooSmall()) {
    if (!notice_shown_ || full_redraw_) DrawSizeNotice();
    return;
  }
  if (notice_shown_) {
    encoder_->Spoiled();
    notice_shown_ = false;
    full_redraw_ = true;
  }
  if (repaint_) {
    encoder_->Spoiled();
    repaint_ = false;
  } else if (full_redraw_) {
    encoder_->Forget();
  } else if (presented_ && text_ == shown_) {
    return;
  }
  // The cursor is hidden before the frame and shown after it, so it never runs across it.
  if (!text_.cursor.visible) ShowCursor(false);
  const std::string frame = encoder_->Frame(text_);
  WriteFrame(frame);
  if (!frame.empty()) pacing_.FrameWritten();
  if (text_.cursor.visible) ShowCursor(true);
  shown_ = text_;
  presented_ = true;
  full_redraw_ = false;
}

void HostConsole::AskTerminal() {
  if (pacing_.AskNow(NowMs())) WriteToTerminal(kOutputFd, kDeviceAttributesQuery);
}

// Until the terminal has shown the last frame, keys that come are taken instead of drawing:
// on a slow line a held key folds into one frame rather than queueing minutes of output.
void HostConsole::AwaitTerminal() {
  while (core_.QueueEmpty() && !core_.EndPending() && !core_.BreakPending()) {
    const std::uint64_t now_ms = NowMs();
    std::optional<std::uint64_t> wait_ms = pacing_.WaitBeforeFrame(now_ms);
    if (!wait_ms) return;
    if (const auto settle_ms = decoder_.MsUntilSettled(now_ms))
      wait_ms = std::min(*wait_ms, *settle_ms + 1);
    Pump(static_cast<int>(*wait_ms));
  }
}

// The clock is read once a round: read again for the wait, a tick past the deadline would turn
// the wait left into an endless one.
void HostConsole::AwaitLastAnswer() {
  const std::optional<std::uint64_t> until_ms = pacing_.HandBackDeadline(NowMs());
  if (!until_ms) return;
  for (std::uint64_t now_ms = NowMs();
       pacing_.AnswerAwaited() && !input_closed_ && now_ms < *until_ms; now_ms = NowMs()) {
    Pump(static_cast<int>(*until_ms - now_ms));
  }
}

void HostConsole::TakeDecoded() {
  while (const std::optional<InputEvent> event = decoder_.Next(NowMs())) {
    if (event->kind == InputEvent::Kind::Key && event->character == 26) {
      suspend_pending_ = true;  // Ctrl-Z
      continue;
    }
    // Ctrl-L repaints the terminal, as in other full-screen programs, and is still read as a
    // key: where any key closes a box it closes it, elsewhere it has no meaning of its own.
    if (event->kind == InputEvent::Kind::Key && event->character == 12) repaint_ = true;
    core_.Put(*event);
  }
  pacing_.Answers(decoder_.device_replies());
  // A character the book's code page cannot hold is not taken: the bell says so at once.
  if (decoder_.untypeable() != untypeable_heard_) {
    untypeable_heard_ = decoder_.untypeable();
    WriteToTerminal(kOutputFd, "\a");
  }
}

void HostConsole::Pump(int wait_ms) {
  pollfd fds[2] = {{kInputFd, POLLIN, 0}, {posix::SignalWakeFd(), POLLIN, 0}};
  const int ready = ::poll(fds, posix::SignalWakeFd() >= 0 ? 2 : 1, wait_ms);
  if (ready > 0 && (fds[1].revents & POLLIN) != 0) posix::DrainSignalWake();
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
  TakeJobControl();
  if (input_closed_ || posix::EndRequested()) core_.End();  // the terminal gone, or a signal
}

void HostConsole::WaitForInput(int wait_ms) {
  if (wait_ms != 0) {
    if (const auto settle_ms = decoder_.MsUntilSettled(NowMs())) {
      const int settle = static_cast<int>(*settle_ms) + 1;
      wait_ms = wait_ms < 0 ? settle : std::min(wait_ms, settle);
    }
  }
  Pump(wait_ms);
  DropInputWhileTooSmall();
  if (wait_ms != 0 && HandleResize()) Present();  // drawn again at the new size
}

// Keys and clicks made while the size notice hides the book would act unseen: they are
// dropped. Ctrl-C and an end request still count.
void HostConsole::DropInputWhileTooSmall() {
  if (active_ && TooSmall()) core_.DropQueued();
}

std::optional<InputEvent> HostConsole::ReadInput(int timeout_ms) {
  // Keys that came while the last frame was being written are taken before the next frame is
  // drawn, so a key held down on a slow line folds into one frame instead of queueing many.
  Pump(0);
  AwaitTerminal();
  if (core_.QueueEmpty()) {
    Present();
    AskTerminal();
  }
  return core_.ReadInput(timeout_ms);
}

MouseState HostConsole::ReadMouse() {
  if (!mouse_) return {};
  Pump(0);
  return core_.Mouse();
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
  core_.DropQueued();
}

void HostConsole::Delay(int ms) {
  Present();
  if (ms <= 0) return;
  timespec wait{ms / 1000, static_cast<long>(ms % 1000) * 1'000'000L};
  while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

}  // namespace platform::terminal
