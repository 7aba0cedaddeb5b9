// The printer settings and the text sent to a print command, on any values: EBOOK_PRINTER names
// the device file as given or a command with something in it, EBOOK_PRINTER_CHARSET changes only
// the character set, and the UTF-8 a command gets is well formed and gives back every character
// printed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_script.h"
#include "platform/cp437.h"
#include "platform/posix/host_printer.h"

namespace {

using platform::posix::PrinterTarget;

// The next setting: a byte saying whether it is set, then its text up to a NUL byte.
std::optional<std::string> Setting(std::string_view& input) {
  if (input.empty()) return std::nullopt;
  const bool set = (input[0] & 1) != 0;
  input.remove_prefix(1);
  const std::size_t end = std::min(input.find('\0'), input.size());
  std::string value(input.substr(0, end));
  input.remove_prefix(std::min(end + 1, input.size()));
  if (!set) return std::nullopt;
  return value;
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

void CheckTarget(const std::optional<std::string>& printer,
                 const std::optional<std::string>& charset, bool lp_on_path) {
  const PrinterTarget target = platform::posix::ChoosePrinterTarget(printer, charset, lp_on_path);
  const std::string setting = printer.value_or("");
  switch (target.kind) {
    case PrinterTarget::Kind::None:
      FUZZ_CHECK(target.name.empty());
      FUZZ_CHECK((setting.empty() && !lp_on_path) || setting[0] == '|');
      break;
    case PrinterTarget::Kind::Device:
      FUZZ_CHECK(target.name == setting && !setting.empty() && setting[0] != '|');
      break;
    case PrinterTarget::Kind::Command:
      FUZZ_CHECK(!target.name.empty() && !Blank(target.name.front()) && !Blank(target.name.back()));
      if (setting.empty()) {
        FUZZ_CHECK(target.name == "lp");
      } else {
        FUZZ_CHECK(setting.find(target.name) != std::string::npos);
      }
      break;
  }
  // The character set changes nothing else.
  PrinterTarget without = platform::posix::ChoosePrinterTarget(printer, std::nullopt, lp_on_path);
  FUZZ_CHECK(without.kind == target.kind && without.name == target.name);
}

void CheckPrintedText(std::string_view cp437) {
  const std::optional<std::u32string> printed =
      fuzz::StrictUtf8(platform::posix::PrintableUtf8(cp437, platform::CodePage437()));
  FUZZ_CHECK(printed && printed->size() == cp437.size());
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(cp437[i]);
    const char32_t shown = (*printed)[i];
    if (c == '\t' || c == '\n' || c == '\f' || c == '\r') {
      FUZZ_CHECK(shown == c);
    } else {
      // Character 0 prints as the blank the screen shows for it.
      FUZZ_CHECK(platform::UnicodeToCp437(shown) == (c == 0 ? ' ' : c));
    }
  }
}

}  // namespace

// The input: a byte whose low bit says whether lp is on the PATH, the two settings, and the
// rest is code page 437 text to print.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool lp_on_path = (data[0] & 1) != 0;
  const std::optional<std::string> printer = Setting(input);
  const std::optional<std::string> charset = Setting(input);
  CheckTarget(printer, charset, lp_on_path);
  CheckPrintedText(input);
  return 0;
}
