// The list picker's settings (kept between calls, by every caller) and its results.
#pragma once

namespace menu {

struct PickerState {};  // owned by the menu module: PickerSettings and PickerResult

}  // namespace menu
