// The console font as the host's character generator: saved at start, the user font shown while
// the reader has the terminal, the console's own font whenever it does not.
#include "platform/terminal/host_video_adapter.h"

#include <algorithm>


namespace platform::terminal {
namespace {

// Every character of the code page to the glyph of the same number. Character 0 shows as a
// blank, which is character 32's code point, so it gets no entry of its own.
UnicodeMap CodePageMap(const CodePage& code_page) {
  UnicodeMap map;
  for (int c = 1; c < 256; ++c) {
    map.push_back(
        UnicodePair{static_cast<std::uint16_t>(code_page.ToUnicode(static_cast<std::uint8_t>(c))),
                    static_cast<std::uint16_t>(c)});
  }
  return map;
}

}  // namespace

HostVideoAdapter::HostVideoAdapter(std::unique_ptr<ConsoleFontDevice> device)
    : device_(std::move(device)) {
  // A console without a Unicode map could not be given back as it was.
  saved_ = device_->GetFont(console_font_) && device_->GetUnicodeMap(console_map_) &&
           !console_map_.empty();
  user_font_.width = 8;
  user_font_.charcount = 256;
}

HostVideoAdapter::~HostVideoAdapter() { ShowConsoleFont(); }

// Asked only when a book has a font: putting the console's own font back is the test that the
// console takes fonts from us, so a book without one never touches the console's font.
bool HostVideoAdapter::Vga() {
  if (!probed_) {
    probed_ = true;
    vga_ = saved_ && device_->SetFont(console_font_);
  }
  return vga_;
}

EgaInformation HostVideoAdapter::GetEgaInformation() {
  if (!Vga()) return EgaInformation{};
  return EgaInformation{.monochrome = 0, .memoryCode = 3};
}

std::uint8_t HostVideoAdapter::EnableRefresh() { return Vga() ? 0x12 : 0x00; }

void HostVideoAdapter::LoadUserFont(const std::byte* patterns, std::uint8_t bytes_per_character,
                                    std::uint16_t count, std::uint16_t first, std::uint8_t block) {
  if (!Vga() || block != 0 || bytes_per_character == 0 ||
      bytes_per_character > ConsoleFont::kSlotLines) {
    return;
  }
  // Taken with the first font a book loads: a reader on any other terminal never needs it.
  if (user_font_.data.empty()) user_font_.data.assign(256 * ConsoleFont::kSlotLines, 0);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(patterns);
  const int last = std::min<int>(256, first + count);
  for (int c = first; c < last; ++c) {
    std::uint8_t* slot = &user_font_.data[static_cast<std::size_t>(c) * ConsoleFont::kSlotLines];
    std::fill(slot, slot + ConsoleFont::kSlotLines, 0);
    std::copy_n(bytes + static_cast<std::size_t>(c - first) * bytes_per_character,
                bytes_per_character, slot);
  }
  user_font_.height = bytes_per_character;
  has_user_font_ = true;
  if (!away_) ShowUserFont();
}

void HostVideoAdapter::GivenBack() {
  away_ = true;
  ShowConsoleFont();
}

void HostVideoAdapter::TakenOver() {
  away_ = false;
  if (has_user_font_) ShowUserFont();
}

void HostVideoAdapter::CodePageChanged(const CodePage& code_page) {
  code_page_ = &code_page;
  if (shown_) device_->SetUnicodeMap(CodePageMap(code_page));
}

void HostVideoAdapter::ShowUserFont() {
  if (!device_->SetFont(user_font_)) return;  // the console keeps its own font and map
  if (!device_->SetUnicodeMap(CodePageMap(*code_page_))) {
    device_->SetFont(console_font_);
    device_->SetUnicodeMap(console_map_);
    return;
  }
  shown_ = true;
  device_->ArmCrashRestore(console_font_, console_map_);
}

void HostVideoAdapter::ShowConsoleFont() {
  if (!shown_) return;
  device_->SetFont(console_font_);
  device_->SetUnicodeMap(console_map_);
  device_->DisarmCrashRestore();
  shown_ = false;
}

}  // namespace platform::terminal
