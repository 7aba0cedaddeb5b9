// Writing a set of new files into a directory for unpack and export: every name is checked
// before the first is written, so nothing already there is ever replaced.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace maker {

// name (inside dir) and bytes.
using NewFiles = std::vector<std::pair<std::string, std::string>>;

// Creates dir when missing and writes files into it. Refuses (MakerError naming the first file
// found, and `command` in the advice) before writing anything when any of them already exists.
void WriteNewFiles(const std::filesystem::path& dir, const NewFiles& files,
                   std::string_view command);

}  // namespace maker
