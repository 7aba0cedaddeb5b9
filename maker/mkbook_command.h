// mkbook's command line: build SOURCE_DIR -o BOOK [--viewer PATH], unpack BOOK DIR, info BOOK.
// Exit codes: 0 done, 1 the input or the book is at fault, 2 wrong usage.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/code_page.h"

namespace maker {

constexpr int kExitOk = 0;
constexpr int kExitFault = 1;
constexpr int kExitUsage = 2;

// The picture of a book's title screen as the reader shows it, as a PNG file's bytes, from the
// book file's bytes and the code page its texts are read in; empty for a book without one.
using TitlePicture = std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>,
                                                             const platform::CodePage&)>;

// args without the program name; default_viewer is used when build has no --viewer. The EPUB
// export takes its cover from title_picture (none without it).
int RunMkbook(std::vector<std::string> args, const std::filesystem::path& default_viewer,
              std::ostream& out, std::ostream& err, const TitlePicture& title_picture = {});

}  // namespace maker
