// The web console: the page script queues the browser's input events; the input core's pump
// takes them one by one through the bridge below into the core, and a wait sleeps (giving the
// browser its turn) until the page says an event came or the time is up. Frames go to the canvas
// as RGBA pixels.
#include "platform/web/web_console.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "platform/web/browser_keys.h"
#include "platform/window/builtin_font.h"
#include "platform/window/screen_fit.h"
#include "platform/window/text_mode_image.h"

namespace platform::web {
namespace {

constexpr int kCellWidth = 9;
constexpr int kTextBytes = 64;
constexpr int kMostWheelSteps = 8;

enum EventKind : int { kNone = 0, kKey = 1, kPointer = 2, kWheel = 3, kText = 4, kEnd = 5 };
enum Field : int { kModifiers, kX, kY, kWidth, kHeight, kButton, kPressed, kNotches, kFields };
enum ModifierBit : unsigned { kShiftBit = 1, kCtrlBit = 2, kAltBit = 4 };

// The page script's side: globalThis.ebookPage (platform/web/page/reader.js).
// The page gets the picture, whether a question is taking a typed line, and the
// screen as text (row by row, for the page's reading aids) with its cells (character and
// attribute bytes).
EM_JS(void, ShowFrame, (const std::uint32_t* rgba, int width, int height, int question_shown,
                        const char* rows, const std::uint8_t* cells), {
  ebookPage.showFrame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                      question_shown != 0, UTF8ToString(rows), HEAPU8.slice(cells, cells + 4000));
});

EM_JS(int, TakeEvent, (int* numbers, char* key, char* code, int text_bytes), {
  const event = ebookPage.takeEvent();
  if (!event) return 0;
  const fields = [ "modifiers", "x", "y", "width", "height", "button", "pressed", "notches" ];
  fields.forEach(function(name, i) { HEAP32[(numbers >> 2) + i] = event[name] | 0; });
  stringToUTF8(event.key || "", key, text_bytes);
  stringToUTF8(event.code || "", code, text_bytes);
  return event.kind;
});

EM_ASYNC_JS(void, WaitForEvent, (int timeout_ms), { await ebookPage.waitForEvent(timeout_ms); });

std::uint64_t NowMs() { return static_cast<std::uint64_t>(emscripten_get_now()); }

}  // namespace

WebConsole::WebConsole(std::function<void()> before_wait)
    : CoreConsole(NowMs), before_wait_(std::move(before_wait)), font_(window::BuiltInFont()) {
  text_.cursor.visible = false;
}

// The screen the reader ended on stays on the page.
WebConsole::~WebConsole() { Draw(); }

// The browser paints the canvas only when the reader gives it its turn, so a frame is drawn
// there: every screen drawn meanwhile would go unseen.
void WebConsole::Present() {}

void WebConsole::Draw() {
  if (shown_ && *shown_ == text_ && shown_font_ == font_ &&
      shown_taking_typed_line_ == taking_typed_line_) {
    return;
  }
  window::Image frame = window::RenderTextMode(text_, font_, kCellWidth);
  // The canvas takes bytes R, G, B, A: each pixel turned in place.
  for (std::uint32_t& pixel : frame.pixels) {
    pixel = 0xFF000000u | (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
  }
  std::string rows;
  std::array<std::uint8_t, kColumns * kRows * 2> cells{};
  for (int row = 1; row <= kRows; ++row) {
    rows += codePage().ToUtf8(text_.RowText(row)) + (row < kRows ? "\n" : "");
    for (int column = 1; column <= kColumns; ++column) {
      const std::size_t at = static_cast<std::size_t>((row - 1) * kColumns + column - 1) * 2;
      cells[at] = text_.At(column, row).character;
      cells[at + 1] = text_.At(column, row).attribute;
    }
  }
  ShowFrame(frame.pixels.data(), frame.width, frame.height, taking_typed_line_ ? 1 : 0,
            rows.c_str(), cells.data());
  shown_ = text_;
  shown_font_ = font_;
  shown_taking_typed_line_ = taking_typed_line_;
}

void WebConsole::RestoreStartMode() {
  font_ = window::BuiltInFont(codePage());
  font_loaded_ = false;
}

void WebConsole::CodePageChanged() {
  if (!font_loaded_) font_ = window::BuiltInFont(codePage());
}

void WebConsole::LoadGlyphs(const std::uint8_t* patterns, int height, int count, int first) {
  font_loaded_ = true;
  window::LoadGlyphs(font_, patterns, height, count, first);
}

void WebConsole::WaitForInput(int wait_ms) {
  if (wait_ms != 0) {
    Draw();
    if (before_wait_) before_wait_();
    WaitForEvent(wait_ms);
  }
  int numbers[kFields] = {};
  char key[kTextBytes] = {};
  char code[kTextBytes] = {};
  for (int kind; (kind = TakeEvent(numbers, key, code, kTextBytes)) != kNone;) {
    switch (kind) {
      case kKey:
        HandleKey(key, code, static_cast<unsigned>(numbers[kModifiers]));
        break;
      case kPointer:
        HandlePointer(numbers[kX], numbers[kY], numbers[kWidth], numbers[kHeight],
                      numbers[kButton], numbers[kPressed] != 0);
        break;
      case kWheel:
        for (int i = 0; i < std::min(std::abs(numbers[kNotches]), kMostWheelSteps); ++i) {
          core_.Put(
              InputEvent::Move(numbers[kNotches] < 0 ? MouseDirection::Up : MouseDirection::Down));
        }
        break;
      case kText:
        for (const InputEvent& typed : TypedKeys(key, codePage())) core_.Put(typed);
        break;
      case kEnd:
        core_.End();  // the page is going away
        break;
      default:
        break;
    }
  }
}

void WebConsole::HandleKey(const char* key, const char* code, unsigned modifiers) {
  const KeyModifiers held{.shift = (modifiers & kShiftBit) != 0,
                          .ctrl = (modifiers & kCtrlBit) != 0,
                          .alt = (modifiers & kAltBit) != 0};
  for (const InputEvent& event : BrowserKeyEvents(key, code, held)) core_.Put(event);
}

// The pointer over a cell and the buttons go through the input core's mouse tracker, as in the
// window. button: 0 left, 1 middle, 2 right, negative for a move alone.
void WebConsole::HandlePointer(int x, int y, int width, int height, int button, bool pressed) {
  const auto [column, row] = window::CellAtPoint(x, y, std::max(width, 1), std::max(height, 1),
                                                 kCellWidth);
  if (button < 0) {
    core_.PutPointer(column, row);
    return;
  }
  core_.mouse().Place(column, row);
  constexpr MouseButton kButtons[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right};
  if (button <= 2) core_.PutButton(kButtons[button], pressed);
}

}  // namespace platform::web
