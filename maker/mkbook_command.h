// mkbook's command line: build SOURCE_DIR -o BOOK [--viewer PATH], unpack BOOK DIR, info BOOK.
// Exit codes: 0 done, 1 the input or the book is at fault, 2 wrong usage.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace maker {

constexpr int kExitOk = 0;
constexpr int kExitFault = 1;
constexpr int kExitUsage = 2;

// args without the program name; default_viewer is used when build has no --viewer.
int RunMkbook(std::vector<std::string> args, const std::filesystem::path& default_viewer,
              std::ostream& out, std::ostream& err);

}  // namespace maker
