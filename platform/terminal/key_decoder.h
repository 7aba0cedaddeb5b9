// Terminal input bytes to the reader's input events: xterm, linux console and rxvt key
// sequences become DOS keyboard pairs (ESC + letter is Alt-letter), UTF-8 characters become code
// page 437 characters, and xterm mouse reports (SGR and X10) become wheel, motion and button
// events. Pure: the caller passes in the clock, which settles a lone ESC after a short wait.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input_core.h"
#include "platform/machine.h"

namespace platform::terminal {

class KeyDecoder {
 public:
  // How long an ESC waits for the rest of a sequence before it counts as the Esc key (and ESC
  // and a letter as Alt and the letter): long enough for a sequence over a slow link.
  static constexpr std::uint64_t kEscTimeoutMs = kDefaultEscDelayMs;

  // Mouse reports go through `mouse` (the console's input core keeps it).
  KeyDecoder(MouseTracker& mouse, std::uint64_t esc_timeout_ms = kEscTimeoutMs)
      : mouse_(mouse), esc_timeout_ms_(esc_timeout_ms) {}

  // Bytes read at now_ms. They continue any unfinished input however long it waited: bytes
  // read late came late only because the reader was busy (a held-down key, a paste).
  void Feed(std::string_view bytes, std::uint64_t now_ms);
  // The next decoded event; unfinished input older than the timeout, with nothing read after
  // it, is settled first.
  std::optional<InputEvent> Next(std::uint64_t now_ms);
  bool HasEvent(std::uint64_t now_ms);
  // Milliseconds until unfinished input would be settled; nothing when none waits.
  std::optional<std::uint64_t> MsUntilSettled(std::uint64_t now_ms) const;
  // Buttons held and pointer cell as the last mouse report gave them.
  const MouseState& mouse() const { return mouse_.state(); }
  // Where the text memory's first cell stands on the terminal, less one: mouse reports are
  // taken relative to it (a screen centred in a larger terminal).
  void SetScreenOrigin(int column_offset, int row_offset) {
    column_offset_ = column_offset;
    row_offset_ = row_offset;
  }
  // The code page typed characters are taken into (437 until told).
  void SetCodePage(const CodePage& code_page) { code_page_ = &code_page; }
  // Drops everything typed and not yet taken (the mouse state stays).
  void Clear();
  // How many answers to the device attributes query were read; they are no input events.
  std::uint32_t device_replies() const { return device_replies_; }
  // How many typed characters had no form in the code page; they are no input events either,
  // and the console tells the reader they were not taken.
  std::uint32_t untypeable() const { return untypeable_; }

 private:
  enum class Parse : std::uint8_t { Done, NeedMore };
  void Settle(std::uint64_t now_ms);
  void DecodeAvailable();
  Parse DecodeOne();
  Parse DecodeEscape();
  Parse DecodeCsi();
  Parse DropOverlong(std::size_t from);
  Parse DecodeSs3();
  Parse DecodeUtf8();
  void DecodeCsiKey(std::string_view params, char final_byte);
  void MouseReport(int button_code, int column, int row, bool release);
  int column_offset_ = 0;
  int row_offset_ = 0;
  void Emit(const InputEvent& event) { events_.push_back(event); }
  void Emit(const std::optional<InputEvent>& event) {
    if (event) events_.push_back(*event);
  }

  std::string pending_;  // bytes not yet decoded
  std::uint64_t pending_since_ms_ = 0;
  std::deque<InputEvent> events_;
  MouseTracker& mouse_;
  std::uint32_t device_replies_ = 0;
  std::uint32_t untypeable_ = 0;
  std::uint64_t esc_timeout_ms_ = kEscTimeoutMs;
  const CodePage* code_page_ = &CodePage437();
};

}  // namespace platform::terminal
