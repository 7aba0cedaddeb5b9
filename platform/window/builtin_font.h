// The window's own text-mode font: the 256 code page 437 glyphs, 8 x 16, gathered at build time
// from the console fonts of the system (console-setup-linux) by make_builtin_font.
#pragma once

#include "platform/cp437_glyphs.h"

namespace platform::window {

const FontPatterns& BuiltInFont();

}  // namespace platform::window
