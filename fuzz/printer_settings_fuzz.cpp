// The printer settings and the text sent to a print command, on any values: EBOOK_PRINTER names
// a CUPS destination, the device file as given or a command with something in it, EBOOK_PRINTER_CHARSET changes only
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
                 const std::optional<std::string>& charset) {
  const PrinterTarget target = platform::posix::ChoosePrinterTarget(printer, charset);
  const std::string setting = printer.value_or("");
  const bool names_a_path = setting.find('/') != std::string::npos;
  switch (target.kind) {
    case PrinterTarget::Kind::None:
      FUZZ_CHECK(target.name.empty() && !setting.empty() && setting[0] == '|');
      break;
    case PrinterTarget::Kind::Destination:
      // Empty is CUPS's default destination; a name never holds a path or a command.
      FUZZ_CHECK(!names_a_path && (setting.empty() || setting[0] != '|'));
      FUZZ_CHECK(target.name.empty() || (!Blank(target.name.front()) && !Blank(target.name.back())));
      FUZZ_CHECK(setting.find(target.name) != std::string::npos);
      break;
    case PrinterTarget::Kind::Device:
      FUZZ_CHECK(target.name == setting && names_a_path && setting[0] != '|');
      break;
    case PrinterTarget::Kind::Command:
      FUZZ_CHECK(!target.name.empty() && !Blank(target.name.front()) && !Blank(target.name.back()));
      FUZZ_CHECK(setting[0] == '|' && setting.find(target.name) != std::string::npos);
      break;
  }
  // The character set changes nothing else.
  PrinterTarget without = platform::posix::ChoosePrinterTarget(printer, std::nullopt);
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

// The input: the two settings, and the rest is code page 437 text to print.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> printer = Setting(input);
  const std::optional<std::string> charset = Setting(input);
  CheckTarget(printer, charset);
  CheckPrintedText(input);
  return 0;
}
