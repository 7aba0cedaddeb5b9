// The text-window toolkit over the machine's text memory: clipped writes, borders and boxes, the
// stack of open boxes with the cells they cover, the whole-screen save slots, the cursor and the
// key reader that folds keys and mouse events into KeyCodes.
#include "screen/toolkit.h"

#include <algorithm>
#include <stdexcept>

namespace screen {
namespace {

constexpr std::size_t kMaxWriteLength = platform::kColumns;
constexpr int kMouseHomeColumn = 40;
constexpr int kMouseHomeRow = 13;
constexpr int kClickDelay_ms = 200;

// Code page 437 line characters of one border style.
struct BorderGlyphs {
  std::uint8_t topLeft, top, topRight, side, bottomLeft, bottomRight, bottom;
};

BorderGlyphs GlyphsOf(int style) {
  switch (style) {
    case 0:
      return {' ', ' ', ' ', ' ', ' ', ' ', ' '};
    case 1:
      return {218, 196, 191, 179, 192, 217, 196};
    case 2:
      return {201, 205, 187, 186, 200, 188, 205};
    case 3:
      return {214, 196, 183, 186, 211, 189, 196};
    case 4:
      return {213, 205, 184, 179, 212, 190, 205};
    default: {
      const auto c = static_cast<std::uint8_t>(style);
      return {c, c, c, c, c, c, c};
    }
  }
}

std::uint8_t SideGlyph(int style) {
  switch (style) {
    case 0:
      return ' ';
    case 2:
    case 3:
    case 7:
    case 9:
      return 186;
    case 1:
    case 4:
    case 6:
    case 8:
      return 179;
    default:
      return static_cast<std::uint8_t>(style);
  }
}

void CheckSlot(int slot) {
  if (slot < 1 || slot > Toolkit::kSaveSlots) {
    throw std::logic_error("screen save slot " + std::to_string(slot) + " is outside 1-12");
  }
}

}  // namespace

// The cells under an open box (clipped to the screen) and the cursor when it opened.
struct Toolkit::SavedArea {
  int left = 1, top = 1, right = 0, bottom = 0;
  std::vector<platform::Cell> cells;
  platform::CursorState cursor;
};

Toolkit::Toolkit(platform::Machine& machine, platform::RunTime& run_time)
    : machine_(machine),
      run_time_(run_time),
      mouse_present_(machine.console().MousePresent()),
      colour_display_(machine.console().ColourDisplay()) {}

Toolkit::~Toolkit() = default;

void Toolkit::Put(int column, int row, std::uint8_t attribute, std::uint8_t character) {
  if (!platform::TextMemory::OnScreen(column, row)) return;
  text().At(column, row) = platform::Cell{character, attribute};
}

void Toolkit::WriteAt(int column, int row, TextAttr attr, const std::string& text) {
  WriteAttrAt(column, row, attr.Byte(), text);
}

void Toolkit::WriteAttrAt(int column, int row, std::uint8_t attribute, const std::string& text) {
  const std::size_t length = std::min(text.size(), kMaxWriteLength);
  for (std::size_t i = 0; i < length; ++i) {
    Put(column + static_cast<int>(i), row, attribute, static_cast<std::uint8_t>(text[i]));
  }
}

void Toolkit::WriteCentred(int first_column, int last_column, int row, TextAttr attr,
                           const std::string& text) {
  // The gap counts the whole text, even the part the write then cuts off.
  const long width = static_cast<long>(last_column) - first_column + 1;
  const long length = static_cast<long>(text.size());
  const int gap = length >= width ? 0 : static_cast<int>((width - length) / 2);
  WriteAt(first_column + gap, row, attr, text);
}

void Toolkit::FillArea(int left, int top, int right, int bottom, TextAttr attr,
                       std::uint8_t character) {
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) Put(column, row, attr.Byte(), character);
  }
}

void Toolkit::ClearArea(int left, int top, int right, int bottom, TextAttr attr) {
  FillArea(left, top, right, bottom, attr, ' ');
}

void Toolkit::DrawBorder(int left, int top, int right, int bottom, TextAttr attr, int style) {
  if (right < left || bottom < top) return;
  const BorderGlyphs g = GlyphsOf(style);
  const std::uint8_t a = attr.Byte();
  for (int column = left + 1; column < right; ++column) {
    Put(column, top, a, g.top);
    Put(column, bottom, a, g.bottom);
  }
  for (int row = top + 1; row < bottom; ++row) {
    Put(left, row, a, g.side);
    Put(right, row, a, g.side);
  }
  Put(left, top, a, g.topLeft);
  Put(right, top, a, g.topRight);
  Put(left, bottom, a, g.bottomLeft);
  Put(right, bottom, a, g.bottomRight);
}

void Toolkit::DrawSide(int column, int top, int bottom, TextAttr attr, int style) {
  const std::uint8_t glyph = SideGlyph(style);
  for (int row = top; row <= bottom; ++row) Put(column, row, attr.Byte(), glyph);
}

void Toolkit::DrawBox(int left, int top, int right, int bottom, TextAttr attr, int style) {
  ClearArea(left + 1, top + 1, right - 1, bottom - 1, attr);
  DrawBorder(left, top, right, bottom, attr, style);
}

void Toolkit::OpenBox(int left, int top, int right, int bottom, TextAttr attr, int style) {
  if (static_cast<int>(open_boxes_.size()) >= kMaxOpenBoxes) {
    throw std::logic_error("more than 10 boxes open at once");
  }
  auto saved = std::make_unique<SavedArea>();
  saved->left = std::max(left, 1);
  saved->top = std::max(top, 1);
  saved->right = std::min(right, platform::kColumns);
  saved->bottom = std::min(bottom, platform::kRows);
  saved->cursor = text().cursor;
  for (int row = saved->top; row <= saved->bottom; ++row) {
    for (int column = saved->left; column <= saved->right; ++column) {
      saved->cells.push_back(text().At(column, row));
    }
  }
  open_boxes_.push_back(std::move(saved));
  DrawBox(left, top, right, bottom, attr, style);
}

void Toolkit::CloseBox() {
  if (open_boxes_.empty()) throw std::logic_error("CloseBox with no box open");
  const SavedArea& saved = *open_boxes_.back();
  std::size_t i = 0;
  for (int row = saved.top; row <= saved.bottom; ++row) {
    for (int column = saved.left; column <= saved.right; ++column) {
      text().At(column, row) = saved.cells[i++];
    }
  }
  text().cursor = saved.cursor;
  open_boxes_.pop_back();
}

int Toolkit::OpenBoxCount() const { return static_cast<int>(open_boxes_.size()); }

void Toolkit::SaveScreen(int slot) {
  CheckSlot(slot);
  slots_[static_cast<std::size_t>(slot - 1)] = std::make_unique<platform::TextMemory>(text());
}

void Toolkit::RestoreScreen(int slot) {
  CheckSlot(slot);
  const auto& saved = slots_[static_cast<std::size_t>(slot - 1)];
  if (!saved) throw std::logic_error("screen slot " + std::to_string(slot) + " is empty");
  text() = *saved;
}

void Toolkit::DisposeScreen(int slot) {
  CheckSlot(slot);
  slots_[static_cast<std::size_t>(slot - 1)].reset();
}

void Toolkit::CursorOff() { text().cursor.visible = false; }

void Toolkit::CursorOn() {
  platform::CursorState& cursor = text().cursor;
  cursor.visible = true;
  cursor.startLine = colour_display_ ? 6 : 12;
  cursor.endLine = colour_display_ ? 7 : 13;
}

void Toolkit::CursorTo(int column, int row) {
  platform::CursorState& cursor = text().cursor;
  cursor.column = std::clamp(column, 1, platform::kColumns);
  cursor.row = std::clamp(row, 1, platform::kRows);
}

void Toolkit::RestoreStartMode() { machine_.console().RestoreStartMode(); }

std::optional<platform::InputEvent> Toolkit::ReadEvent(int timeout_ms) {
  run_time_.CheckBreak();
  std::optional<platform::InputEvent> event = machine_.console().ReadInput(timeout_ms);
  if (event && event->kind == platform::InputEvent::Kind::Terminate) terminate_requested_ = true;
  return event;
}

KeyCode Toolkit::ReadKeyCode() {
  using Kind = platform::InputEvent::Kind;
  if (terminate_requested_) return key::kEsc;
  if (mouse_present_) machine_.console().SetMousePosition(kMouseHomeColumn, kMouseHomeRow);
  while (true) {
    const std::optional<platform::InputEvent> event = ReadEvent(-1);
    if (!event) continue;  // woken without an event (a Ctrl-Break is acted on above)
    switch (event->kind) {
      case Kind::Terminate:
        return key::kEsc;
      case Kind::Key:
        if (event->character != 0) return event->character;
        if (const auto code = ExtendedKeyCode(event->scan)) return *code;
        break;
      case Kind::MouseMove:
        if (mouse_present_) {
          return static_cast<KeyCode>(key::kMouseUp + static_cast<int>(event->direction));
        }
        break;
      case Kind::MouseButtonDown:
        if (mouse_present_ && event->button != platform::MouseButton::Middle) {
          machine_.console().Delay(kClickDelay_ms);
          return event->button == platform::MouseButton::Right ? key::kRightButton
                                                               : key::kLeftButton;
        }
        break;
      case Kind::MouseButtonUp:
        break;
    }
  }
}

bool Toolkit::FileExists(const std::string& name) {
  return machine_.files().FindFirst(name, platform::attr::kAny).ok();
}

std::string Toolkit::NamePart(const std::string& path) { return machine_.files().NamePart(path); }

bool Toolkit::PrinterReady() {
  return machine_.printer().Ready([this] { return machine_.console().StopPending(); });
}

}  // namespace screen
