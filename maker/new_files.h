// Writing new files for unpack and export: a file is created only where none is (nor a link),
// and for a set of files every name is checked before the first is written, so nothing
// already there is ever replaced.
#pragma once

#include <cstdio>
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
// Creates path, which must not exist (nor be a link), and writes bytes into it; a failed write
// removes it again. Refuses with MakerError (with `command` in the advice) when it exists.
void WriteNewFile(const std::filesystem::path& path, std::string_view bytes,
                  std::string_view command);

// Writes bytes into out, a file just created at `created`, and closes it. When either fails,
// removes `created` and throws MakerError "NAMED: cannot be written (REASON)".
void WriteAndClose(std::FILE* out, std::string_view bytes, const std::filesystem::path& created,
                   const std::filesystem::path& named);

void WriteNewFiles(const std::filesystem::path& dir, const NewFiles& files,
                   std::string_view command);

}  // namespace maker
