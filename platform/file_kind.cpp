/*
 * Turns a file type into words for a message, where an empty string means a regular file; a path
 * that was not found gets the default text as well.
 */
#include "platform/file_kind.h"

namespace platform {

std::string NotARegularFile(std::filesystem::file_type type) {
  switch (type) {
    case std::filesystem::file_type::regular:
      return "";
    case std::filesystem::file_type::directory:
      return "a directory";
    case std::filesystem::file_type::fifo:
      return "a FIFO";
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
      return "a device";
    case std::filesystem::file_type::socket:
      return "a socket";
    default:
      return "not a regular file";
  }
}

}  // namespace platform
