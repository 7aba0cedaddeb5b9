// What a path is when it cannot be read as a file: a FIFO would block a read for good and a
// device feed it without end, so both programs take regular files only and say what they found.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// "a directory", "a FIFO", "a device", "a socket" or "not a regular file"; empty for a regular
// file.
std::string NotARegularFile(std::filesystem::file_type type);

}  // namespace platform
