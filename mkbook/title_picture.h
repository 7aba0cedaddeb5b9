// The book's title screen with its chapter menu, as the reader shows it in the window: drawn by
// the reader's own code on a machine in memory, in the window's text-mode image. mkbook makes
// the EPUB's cover of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/code_page.h"
#include "platform/window/text_mode_image.h"

namespace mkbook {

// The window's picture (720 x 400) of the screen the reader waits on first when it opens the
// menu of the book file's bytes, its texts in code_page: the book's own font when it has one,
// else the code page's built-in font. Nothing for a book of one chapter, which opens on its
// page and has no title screen. Throws std::runtime_error when the reader ends without
// drawing it (a book too damaged to open).
std::optional<platform::window::Image> TitleScreenPicture(std::span<const std::uint8_t> book_file,
                                                          const platform::CodePage& code_page);

// The same picture as a PNG file's bytes; empty for a book of one chapter.
std::vector<std::uint8_t> TitleScreenPng(std::span<const std::uint8_t> book_file,
                                         const platform::CodePage& code_page);

}  // namespace mkbook
