// The window's mapping of SDL's input to the reader's, without a window: any key press with any
// modifiers, any text input, any pointer position in any window size. Every key is a DOS pair
// the reader knows, typed text types only printable characters (the same again when typed from
// their own UTF-8), and the pointer is always over a cell of the screen, the cells in the order
// of the window's pixels.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_script.h"
#include "platform/cp437.h"
#include "platform/window/screen_fit.h"
#include "platform/window/sdl_keys.h"

namespace {

using platform::InputEvent;

// Windows and pointer positions as SDL can give them: a window up to SDL's largest size, the
// pointer (held by a button) anywhere on a screen around it.
constexpr int kLargestWindow = 16384;
constexpr int kFarthestPointer = 65536;

// The input read from the front, little-endian; past its end every field is 0.
class Fields {
 public:
  explicit Fields(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Left() const { return at_ < bytes_.size(); }
  std::uint32_t Take(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
      const std::uint32_t byte = at_ < bytes_.size() ? bytes_[at_++] : 0;
      value |= byte << (8 * i);
    }
    return value;
  }
  std::string Text(std::size_t most) {
    const std::size_t length = std::min<std::size_t>({Take(1) % (most + 1), bytes_.size() - at_});
    const std::string text(reinterpret_cast<const char*>(bytes_.data() + at_), length);
    at_ += length;
    return text;
  }
  int InRange(int least, int most) {
    return least + static_cast<int>(Take(4) % static_cast<std::uint32_t>(most - least + 1));
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

void KeyPress(Fields& input) {
  const auto key = static_cast<SDL_Keycode>(input.Take(4));
  const auto modifiers = static_cast<std::uint16_t>(input.Take(2));
  const platform::window::KeyPress press = platform::window::TranslateKeyPress(key, modifiers);
  FUZZ_CHECK(press.swallows_text == ((modifiers & (KMOD_CTRL | KMOD_LALT)) != 0));
  if (!press.event) return;
  FUZZ_CHECK(press.event->kind == InputEvent::Kind::Key);
  FUZZ_CHECK(press.event->character != 0 || press.event->scan != 0);
}

void TextInput(Fields& input) {
  const auto pages = platform::KnownCodePages();
  const platform::CodePage& page = *pages[input.Take(1) % pages.size()];
  const std::string text = input.Text(31);  // as much as SDL's text event holds
  const std::vector<InputEvent> keys = platform::window::TypedKeys(text, page);
  FUZZ_CHECK(keys.size() <= text.size());
  std::string again;
  for (const InputEvent& key : keys) {
    FUZZ_CHECK(key.kind == InputEvent::Kind::Key && key.scan == 0);
    FUZZ_CHECK(page.ToUnicode(key.character) >= 0x20);
    platform::AppendUtf8(again, page.ToUnicode(key.character));
  }
  FUZZ_CHECK(platform::window::TypedKeys(again, page) == keys);
}

void Pointer(Fields& input) {
  const int width = input.InRange(0, kLargestWindow);
  const int height = input.InRange(0, kLargestWindow);
  const int cell_width = input.Take(1) % 2 == 0 ? 9 : 8;
  const int x = input.InRange(-kFarthestPointer, kFarthestPointer);
  const int y = input.InRange(-kFarthestPointer, kFarthestPointer);
  const int further = input.InRange(0, kFarthestPointer);
  const auto [column, row] = platform::window::CellAtPoint(x, y, width, height, cell_width);
  FUZZ_CHECK(column >= 1 && column <= platform::kColumns);
  FUZZ_CHECK(row >= 1 && row <= platform::kRows);
  const auto [right, below] =
      platform::window::CellAtPoint(x + further, y + further, width, height, cell_width);
  FUZZ_CHECK(right >= column && below >= row);
}

}  // namespace

// The input is a list of events, each a kind byte and the event's own fields: a key press its
// key code (4 bytes) and modifiers (2), text input a length byte and the text, the pointer the
// window's width and height, the cell width (even: 9), x, y and a further step (4 bytes each).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fields input({data, size});
  while (input.Left()) {
    switch (input.Take(1) % 3) {
      case 0:
        KeyPress(input);
        break;
      case 1:
        TextInput(input);
        break;
      default:
        Pointer(input);
        break;
    }
  }
  return 0;
}
