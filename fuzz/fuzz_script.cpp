// The fuzz targets' key script, sealed book file and reader run.
#include "fuzz_script.h"

#include <algorithm>

#include "app/run_program.h"
#include "maker/dos_stub.h"
#include "platform/cp437.h"
#include "support/book_fixture.h"

namespace fuzz {

namespace {
constexpr char kBookPath[] = "C:\\BOOK.EXE";
// The event kinds a script byte selects (its low four bits).
constexpr std::uint8_t kExtendedKinds = 8;  // 8 to 10: an extended key
// Kinds 11 to 14 are mouse events. Kind 15 has no constant: it falls through to the last branches
// of PushKeyScript, where the value byte decides between a break (255), a terminate (254) and a
// wait (anything lower).
constexpr std::uint8_t kMoveKind = 11;
constexpr std::uint8_t kClickKind = 12;
constexpr std::uint8_t kPressKind = 13;
constexpr std::uint8_t kReleaseKind = 14;
constexpr std::uint8_t kBreakScan = 255;
constexpr std::uint8_t kTerminateScan = 254;
constexpr int kWaitStepMs = 40;

platform::MouseButton Button(std::uint8_t b) {
  static constexpr platform::MouseButton kButtons[] = {
      platform::MouseButton::Left, platform::MouseButton::Right, platform::MouseButton::Middle};
  return kButtons[b % 3];
}
}  // namespace

std::span<const std::uint8_t> PushKeyScript(platform::sim::SimMachine& machine,
                                            std::span<const std::uint8_t> input) {
  if (input.empty()) return input;
  // A count byte of 200 with 21 bytes of input gives min(200, 64, 10) = 10 events. The empty check
  // above keeps size() - 1 from wrapping around.
  const std::size_t count =
      std::min<std::size_t>({input[0], kMaxScriptKeys, (input.size() - 1) / 2});
  for (std::size_t i = 0; i < count; ++i) {
    // The upper four bits are dropped, so 0x0b and 0x1b both script a move.
    const std::uint8_t kind = input[1 + 2 * i] & 0x0f;
    const std::uint8_t value = input[2 + 2 * i];
    if (kind < kExtendedKinds) {
      machine.PushKey(value);
    } else if (kind < kMoveKind) {
      machine.PushExtended(value);
    } else if (kind == kMoveKind) {
      machine.PushMove(static_cast<platform::MouseDirection>(value % 4));
    } else if (kind == kClickKind) {
      machine.PushClick(Button(value));
    } else if (kind == kPressKind) {
      machine.PushPress(Button(value));
    } else if (kind == kReleaseKind) {
      machine.PushRelease(Button(value));
    } else if (value == kBreakScan) {
      machine.PushBreak();
    } else if (value == kTerminateScan) {
      machine.PushTerminate();
    } else {
      // Values 0 to 253 get here, so one wait lasts at most 253 * 40 = 10120 ms.
      machine.PushWait(value * kWaitStepMs);
    }
  }
  for (int i = 0; i < kClosingEscapes; ++i) machine.PushKey(27);
  // count is at most (size - 1) / 2, so this offset cannot pass the end of the input.
  return input.subspan(1 + 2 * count);
}

std::vector<std::uint8_t> KeyScriptBytes(
    const std::vector<std::pair<std::uint8_t, std::uint8_t>>& keys) {
  // The count is a single byte and PushKeyScript takes at most kMaxScriptKeys pairs; with more
  // keys than that, the surplus would be read as the data behind the script.
  std::vector<std::uint8_t> out{static_cast<std::uint8_t>(keys.size())};
  for (const auto& [character, scan] : keys) {
    // {0, 81} becomes the bytes 8, 81 and {13, 0} becomes 0, 13; the scan is used only when the
    // character is 0.
    out.push_back(character == 0 ? kExtendedKinds : 0);
    out.push_back(character == 0 ? scan : character);
  }
  return out;
}

std::vector<std::uint8_t> SealedBookFile(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> file = maker::MinimalDosStub();
  file.insert(file.end(), data.begin(), data.end());
  file.resize(file.size() + 5, 0);  // the uncovered byte and the sum
  // Sealing comes last, since the sum has to match the finished bytes.
  sim_test::Reseal(file);
  return file;
}

void RunReader(platform::sim::SimMachine& machine, const std::vector<std::uint8_t>& file) {
  machine.AddFile(kBookPath, file);
  try {
    app::RunProgram(machine, {kBookPath});
  } catch (const platform::sim::ScriptExhausted&) {
  }
}

std::optional<std::u32string> StrictUtf8(std::string_view text) {
  std::u32string out;
  for (std::size_t at = 0; at < text.size();) {
    const platform::Utf8Lead lead = platform::DecodeUtf8Lead(static_cast<std::uint8_t>(text[at]));
    if (lead.length == 0 || lead.length > text.size() - at) return std::nullopt;
    char32_t code_point = lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
      const auto byte = static_cast<std::uint8_t>(text[at + i]);
      if ((byte & 0xc0) != 0x80) return std::nullopt;
      code_point = code_point << 6 | (byte & 0x3f);
    }
    const std::size_t shortest = code_point < 0x80 ? 1 : code_point < 0x800 ? 2 : 3;
    // Overlong forms end here: C0 80 decodes to 0, whose shortest length is 1, not 2. Code points
    // from 0x10000 up are exempt because shortest stops at 3 while they take four bytes.
    if (lead.length != shortest && code_point < 0x10000) return std::nullopt;
    if ((code_point >= 0xd800 && code_point < 0xe000) || code_point > 0x10ffff) return std::nullopt;
    out += code_point;
    at += lead.length;
  }
  return out;
}

}  // namespace fuzz
