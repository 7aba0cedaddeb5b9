// Every error found in a book's sources, in the order found: reading goes on past each one, so
// one build names them all, as a compiler does.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "maker/maker_error.h"

namespace maker {

// How many errors a message shows before it counts the rest.
constexpr std::size_t kErrorsShown = 50;

// Several errors at once; what() holds the ones shown, one a line, then "and N more errors".
class SourceErrors : public MakerError {
 public:
  explicit SourceErrors(std::vector<std::string> messages);
  const std::vector<std::string>& Messages() const { return messages_; }
  // The lines mkbook prints: up to kErrorsShown messages, then how many more there are.
  std::vector<std::string> ShownLines() const;

 private:
  std::vector<std::string> messages_;
};

class ErrorList {
 public:
  void Add(std::string message) { messages_.push_back(std::move(message)); }
  // Several errors thrown at once are taken one by one.
  void Add(const MakerError& error);

  // Runs step; a MakerError it throws is added and false returned.
  template <class Step>
  bool Try(Step&& step) {
    try {
      step();
      return true;
    } catch (const MakerError& error) {
      Add(error);
      return false;
    }
  }

  bool Empty() const { return messages_.empty(); }
  // Throws SourceErrors with every error added, when there is one.
  void ThrowIfAny() const;

 private:
  std::vector<std::string> messages_;
};

}  // namespace maker
