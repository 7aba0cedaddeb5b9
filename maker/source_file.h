// Reading a whole file for the maker, with the reason in words when it cannot be read.
#pragma once

#include <filesystem>
#include <string>

namespace maker {

// The file's bytes. Throws MakerError "PATH is a directory" or "PATH: cannot be read (REASON)",
// REASON being the system's words ("No such file or directory").
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace maker
