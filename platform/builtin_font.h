// The built-in text-mode fonts of the window and the web reader, one per code page: 256 glyphs,
// 8 x 16, gathered at build time from the console fonts of the system (console-setup-linux) by
// make_builtin_font. The book maker embeds one in a book of a code page other than 437.
#pragma once

#include "platform/code_page.h"
#include "platform/code_page_glyphs.h"

namespace platform {

const FontPatterns& BuiltInFont(const CodePage& code_page = CodePage437());

}  // namespace platform
