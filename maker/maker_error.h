// The book maker's one error: bad input (a source file, a manifest, a book) named with where it
// was found, so mkbook can print it as it stands.
#pragma once

#include <stdexcept>

namespace maker {

class MakerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file holds no book at all: no executable the reader knows in front, or nothing behind it.
class NotABookError : public MakerError {
 public:
  using MakerError::MakerError;
};

}  // namespace maker
