// The host key decoder fed any bytes at any clock values: every event is one the reader knows,
// the mouse stays on the screen, and unfinished input is always settled once its wait is over.
#include <cstdint>

#include "fuzz_script.h"
#include "platform/terminal/key_decoder.h"

namespace {

using platform::InputEvent;
using platform::terminal::KeyDecoder;

void CheckEvent(const InputEvent& event) {
  FUZZ_CHECK(event.kind != InputEvent::Kind::Terminate);  // only signals end the program
  FUZZ_CHECK(event.kind != InputEvent::Kind::Key || event.character != 0 || event.scan != 0);
}

void CheckMouse(const KeyDecoder& decoder) {
  const platform::MouseState& mouse = decoder.mouse();
  FUZZ_CHECK(mouse.column >= 1 && mouse.column <= platform::kColumns);
  FUZZ_CHECK(mouse.row >= 1 && mouse.row <= platform::kRows);
}

}  // namespace

// The input is a list of steps: an operation byte, then for Feed a length byte and the bytes.
// The clock moves forward by the operation byte's upper bits (times 8 ms), or jumps anywhere in
// the first 2^48 ms (a steady clock from the program's start never gets further).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::MouseTracker mouse;
  KeyDecoder decoder(mouse);
  std::uint64_t now_ms = 0;
  bool monotonic = true;
  std::size_t at = 0;
  while (at < size) {
    const std::uint8_t op = data[at++];
    if ((op & 0xf0) == 0xf0 && at + 6 <= size) {  // a jump to any clock value
      std::uint64_t jump = 0;
      for (int i = 0; i < 6; ++i) jump = jump << 8 | data[at++];
      if (jump < now_ms) monotonic = false;
      now_ms = jump;
    } else {
      now_ms += static_cast<std::uint64_t>(op >> 4) * 8;
    }
    switch (op & 0x03) {
      case 0: {
        const std::size_t length = at < size ? data[at++] : 0;
        const std::size_t taken = std::min(length, size - at);
        decoder.Feed({reinterpret_cast<const char*>(data + at), taken}, now_ms);
        at += taken;
        break;
      }
      case 1:
        while (const auto event = decoder.Next(now_ms)) CheckEvent(*event);
        break;
      case 2:
        if (const auto wait_ms = decoder.MsUntilSettled(now_ms)) {
          if (monotonic) FUZZ_CHECK(*wait_ms <= KeyDecoder::kEscTimeoutMs);
          // Once the wait is over nothing is left unfinished.
          now_ms += *wait_ms;
          decoder.HasEvent(now_ms);
          FUZZ_CHECK(!decoder.MsUntilSettled(now_ms));
        }
        break;
      default:
        decoder.Clear();
        FUZZ_CHECK(!decoder.HasEvent(now_ms));
        break;
    }
    CheckMouse(decoder);
  }
  return 0;
}
