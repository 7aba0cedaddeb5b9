// The window's built-in fonts, as the window and the web reader name them.
#pragma once

#include "platform/builtin_font.h"

namespace platform::window {

using platform::BuiltInFont;

}  // namespace platform::window
