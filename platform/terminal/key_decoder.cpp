// Decoding of terminal input: the byte grammar of the key and mouse sequences that xterm, the
// linux console and rxvt send, mapped onto DOS scan codes.
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_keys.h"

namespace platform::terminal {
namespace {

using namespace platform::keys;

constexpr char kEsc = '\x1b';
// A sequence longer than this is junk (or a paste gone wrong): it is dropped whole.
constexpr std::size_t kMaxSequenceBytes = 32;

// xterm modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl).
std::uint8_t ScanFor(const ScanSet& set, int modifier) {
  const int bits = modifier > 1 ? modifier - 1 : 0;
  return ScanWith(set, (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0);
}

// The numeric parameters of a CSI sequence ("1;5" -> {1, 5}); empty fields count as 0.
std::vector<int> Numbers(std::string_view params) {
  std::vector<int> out{0};
  for (char c : params) {
    if (c == ';') {
      out.push_back(0);
    } else if (c >= '0' && c <= '9') {
      out.back() = std::min(out.back() * 10 + (c - '0'), 100000);
    }
  }
  return out;
}

std::optional<ScanSet> TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kInsert;
    case 3:
      return kDelete;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPgUp;
    case 6:
      return kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return FunctionKey(number - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return FunctionKey(number - 11);
    case 23:
    case 24:
      return FunctionKey(number - 12);
    default:
      return std::nullopt;
  }
}

// Final letters shared by CSI and SS3: arrows, Home, End, and F1-F4 (xterm's P Q R S).
std::optional<ScanSet> LetterKey(char final_byte) {
  switch (final_byte) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FunctionKey(final_byte - 'P' + 1);
    default:
      return std::nullopt;
  }
}

bool IsCsiFinal(unsigned char c) { return (c >= 0x40 && c <= 0x7e) || c == '$'; }

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::uint64_t now_ms) {
  if (bytes.empty()) return;
  pending_.append(bytes);
  pending_since_ms_ = now_ms;
  DecodeAvailable();
}

std::optional<InputEvent> KeyDecoder::Next(std::uint64_t now_ms) {
  Settle(now_ms);
  if (events_.empty()) return std::nullopt;
  InputEvent event = events_.front();
  events_.pop_front();
  return event;
}

bool KeyDecoder::HasEvent(std::uint64_t now_ms) {
  Settle(now_ms);
  return !events_.empty();
}

std::optional<std::uint64_t> KeyDecoder::MsUntilSettled(std::uint64_t now_ms) const {
  if (pending_.empty()) return std::nullopt;
  const std::uint64_t due_ms = pending_since_ms_ + esc_timeout_ms_;
  return due_ms > now_ms ? due_ms - now_ms : 0;
}

void KeyDecoder::Clear() {
  pending_.clear();
  events_.clear();
}

// Unfinished input that waited long enough: a lone ESC is the Esc key, ESC O is Alt-O (it only
// looked like the start of a sequence); anything else (a cut-off sequence or character) is
// dropped. Unfinished input always runs to the end of pending_.
void KeyDecoder::Settle(std::uint64_t now_ms) {
  if (pending_.empty() || now_ms < pending_since_ms_ + esc_timeout_ms_) return;
  if (pending_ == "\x1b") Emit(InputEvent::Key(27));
  if (pending_ == "\x1bO") Emit(InputEvent::Extended(*AltScan('o')));
  pending_.clear();
}

void KeyDecoder::DecodeAvailable() {
  while (!pending_.empty() && DecodeOne() == Parse::Done) {
  }
}

// Decodes the item at the start of pending_ and removes its bytes, or asks for more input.
KeyDecoder::Parse KeyDecoder::DecodeOne() {
  const auto first = static_cast<unsigned char>(pending_[0]);
  if (first == kEsc) return DecodeEscape();
  if (first >= 0x80) return DecodeUtf8();
  pending_.erase(0, 1);
  switch (first) {
    case '\r':
    case '\n':
      Emit(InputEvent::Key(13));
      break;
    case 127:
    case 8:
      Emit(InputEvent::Key(8));
      break;
    case 0:
      break;  // Ctrl-Space: no DOS key
    default:
      Emit(InputEvent::Key(first));  // printable ASCII, Tab and the Ctrl letters (Ctrl-C is 3)
      break;
  }
  return Parse::Done;
}

KeyDecoder::Parse KeyDecoder::DecodeEscape() {
  if (pending_.size() < 2) return Parse::NeedMore;
  const char second = pending_[1];
  if (second == '[') return DecodeCsi();
  if (second == 'O') return DecodeSs3();
  if (second == kEsc) {  // Esc pressed twice, or Esc before a sequence
    pending_.erase(0, 1);
    Emit(InputEvent::Key(27));
    return Parse::Done;
  }
  pending_.erase(0, 2);
  if (const auto scan = AltScan(second)) Emit(InputEvent::Extended(*scan));
  return Parse::Done;
}

KeyDecoder::Parse KeyDecoder::DecodeCsi() {
  // ESC [ M b x y: the X10 mouse report, three raw bytes offset by 32.
  if (pending_.size() >= 3 && pending_[2] == 'M') {
    if (pending_.size() < 6) return Parse::NeedMore;
    const auto b = static_cast<unsigned char>(pending_[3]);
    const auto x = static_cast<unsigned char>(pending_[4]);
    const auto y = static_cast<unsigned char>(pending_[5]);
    pending_.erase(0, 6);
    const int button = b - 32;
    MouseReport(button, x - 32, y - 32, (button & 3) == 3 && (button & 64) == 0);
    return Parse::Done;
  }
  // ESC [ [ A-E: F1-F5 of the linux console.
  if (pending_.size() >= 3 && pending_[2] == '[') {
    if (pending_.size() < 4) return Parse::NeedMore;
    const char key = pending_[3];
    pending_.erase(0, 4);
    if (key >= 'A' && key <= 'E') Emit(InputEvent::Extended(FunctionKey(key - 'A' + 1).plain));
    return Parse::Done;
  }
  std::size_t i = 2;
  while (i < pending_.size()) {
    const auto c = static_cast<unsigned char>(pending_[i]);
    if (IsCsiFinal(c)) break;
    if (c < 0x20 || c > 0x3f) {  // not a parameter or intermediate: the sequence was cut off
      pending_.erase(0, i);
      return Parse::Done;
    }
    if (++i > kMaxSequenceBytes) return DropOverlong(i);
  }
  if (i >= pending_.size()) return Parse::NeedMore;
  const std::string params = pending_.substr(2, i - 2);
  const char final_byte = pending_[i];
  pending_.erase(0, i + 1);
  DecodeCsiKey(params, final_byte);
  return Parse::Done;
}

void KeyDecoder::DecodeCsiKey(std::string_view params, char final_byte) {
  if (!params.empty() && params[0] == '<') {  // SGR mouse: ESC [ < b ; x ; y M/m
    if (final_byte != 'M' && final_byte != 'm') return;
    const std::vector<int> n = Numbers(params.substr(1));
    if (n.size() == 3) MouseReport(n[0], n[1], n[2], final_byte == 'm');
    return;
  }
  // The terminal's answer to the device attributes query (ESC [ ? ... c), which the console
  // sends behind a frame to learn when the terminal has shown it.
  if (!params.empty() && params[0] == '?' && final_byte == 'c') {
    ++device_replies_;
    return;
  }
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return;  // private replies
  const std::vector<int> n = Numbers(params);
  std::optional<ScanSet> key;
  int modifier = n.size() >= 2 ? n[1] : 1;
  switch (final_byte) {
    case '~':
      key = TildeKey(n[0]);
      break;
    case '^':  // rxvt: Ctrl
      key = TildeKey(n[0]);
      modifier = 5;
      break;
    case '$':  // rxvt: Shift
      key = TildeKey(n[0]);
      modifier = 2;
      break;
    case 'Z':  // Shift-Tab
      Emit(InputEvent::Extended(15));
      return;
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt: Shift-arrows
      key = LetterKey(static_cast<char>(final_byte - 'a' + 'A'));
      modifier = 2;
      break;
    default:
      key = LetterKey(final_byte);
      break;
  }
  if (!key) return;
  if (const std::uint8_t scan = ScanFor(*key, modifier); scan != 0) {
    Emit(InputEvent::Extended(scan));
  }
}

// Junk that only looks like a sequence: dropped through its final byte, or to the end of what
// has come so far.
KeyDecoder::Parse KeyDecoder::DropOverlong(std::size_t from) {
  std::size_t i = from;
  while (i < pending_.size()) {
    const auto c = static_cast<unsigned char>(pending_[i]);
    if (IsCsiFinal(c)) {
      ++i;
      break;
    }
    if (c < 0x20 || c > 0x3f) break;
    ++i;
  }
  pending_.erase(0, i);
  return Parse::Done;
}

KeyDecoder::Parse KeyDecoder::DecodeSs3() {
  // ESC O [modifier digits] final: xterm's application keys, rxvt's Ctrl-arrows (a-d).
  std::size_t i = 2;
  while (i < pending_.size() && pending_[i] >= '0' && pending_[i] <= '9') {
    if (++i > 4) {
      pending_.erase(0, i);
      return Parse::Done;
    }
  }
  if (i >= pending_.size()) return Parse::NeedMore;
  const char final_byte = pending_[i];
  const int modifier = i > 2 ? std::atoi(pending_.substr(2, i - 2).c_str()) : 1;
  pending_.erase(0, i + 1);
  if (final_byte == 'M') {  // keypad Enter
    Emit(InputEvent::Key(13));
    return Parse::Done;
  }
  if (final_byte >= 'a' && final_byte <= 'd') {
    if (const auto key = LetterKey(static_cast<char>(final_byte - 'a' + 'A'))) {
      Emit(InputEvent::Extended(key->ctrl));
    }
    return Parse::Done;
  }
  if (const auto key = LetterKey(final_byte)) {
    if (const std::uint8_t scan = ScanFor(*key, modifier); scan != 0) {
      Emit(InputEvent::Extended(scan));
    }
  }
  return Parse::Done;
}

// One UTF-8 character: its form in the code page, or nothing when it has none (counted).
KeyDecoder::Parse KeyDecoder::DecodeUtf8() {
  const Utf8Lead lead = DecodeUtf8Lead(static_cast<std::uint8_t>(pending_[0]));
  if (lead.length < 2) {
    pending_.erase(0, 1);
    return Parse::Done;
  }
  const std::size_t length = lead.length;
  char32_t code_point = lead.bits;
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= pending_.size()) return Parse::NeedMore;
    const auto c = static_cast<unsigned char>(pending_[i]);
    if ((c & 0xc0) != 0x80) {  // broken character: drop what came so far
      pending_.erase(0, i);
      return Parse::Done;
    }
    code_point = (code_point << 6) | (c & 0x3f);
  }
  pending_.erase(0, length);
  const auto character = code_page_->FromUnicode(code_point);
  if (!character) {
    ++untypeable_;
  } else if (*character >= 0x80) {  // below that: an overlong form of a plain byte, junk
    Emit(InputEvent::Key(*character));
  }
  return Parse::Done;
}

// One mouse report (a pointer outside the text memory counts at its nearest edge): the wheel
// scrolls; motion and the buttons go through the mouse tracker.
void KeyDecoder::MouseReport(int button_code, int column, int row, bool release) {
  column -= column_offset_;
  row -= row_offset_;
  if ((button_code & 64) != 0) {  // wheel
    const int wheel = button_code & 3;
    if (!release && wheel <= 1) {
      Emit(InputEvent::Move(wheel == 0 ? MouseDirection::Up : MouseDirection::Down));
    }
    return;
  }
  if ((button_code & 32) != 0) {  // motion
    Emit(mouse_.PointerAt(column, row));
    return;
  }
  mouse_.Place(column, row);
  const int button = button_code & 3;
  if (button == 3) {  // X10 release: which button is not said, so every one is up
    for (const MouseButton b : {MouseButton::Left, MouseButton::Middle, MouseButton::Right}) {
      Emit(mouse_.SetButton(b, false));
    }
    return;
  }
  const MouseButton which = button == 0   ? MouseButton::Left
                            : button == 1 ? MouseButton::Middle
                                          : MouseButton::Right;
  Emit(mouse_.SetButton(which, !release));
}

}  // namespace platform::terminal
