// The list picker: a box of short texts with a highlight bar, moved by keys, letters and the
// mouse. Settings and results live in the caller's PickerState.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "screen/picker_settings.h"
#include "screen/session.h"

namespace screen {

// items holds count CountedStrings of itemCapacity characters, item i starting
// (i - 1) * (itemCapacity + 1) bytes in; nothing outside the span is read. selected and top are
// 1-based. Returns when a select key, or Esc / the right button with escapeAllowed, is read;
// the outcome is in picker.result. The screen under the box is not saved.
void PickFromList(Session& session, PickerState& picker, std::span<const std::byte> items,
                  std::uint8_t itemCapacity, std::uint8_t count, std::uint8_t selected,
                  std::uint8_t top);

// The same over texts held as strings (the hypertext's hyperwords): each is cut to itemCapacity
// characters, and count is items.size().
void PickFromList(Session& session, PickerState& picker, std::span<const std::string> items,
                  std::uint8_t itemCapacity, std::uint8_t selected, std::uint8_t top);

}  // namespace screen
