// The errors of a source gathered and shown together.
#include "maker/error_list.h"

namespace maker {

namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

// Exactly 50 messages are shown in full; 51 give the first 50 and "and 1 more error", 53 end in
// "and 3 more errors".
std::vector<std::string> Shown(const std::vector<std::string>& messages) {
  if (messages.size() <= kErrorsShown) return messages;
  std::vector<std::string> lines(messages.begin(), messages.begin() + kErrorsShown);
  const std::size_t more = messages.size() - kErrorsShown;
  lines.push_back("and " + std::to_string(more) + " more error" + (more == 1 ? "" : "s"));
  return lines;
}

}  // namespace

// The base class is initialized before messages_, so the text is joined before the vector is moved
// from.
SourceErrors::SourceErrors(std::vector<std::string> messages)
    : MakerError(Joined(Shown(messages))), messages_(std::move(messages)) {}

std::vector<std::string> SourceErrors::ShownLines() const { return Shown(messages_); }

// Taking a group apart keeps the limit and the count of errors per message, not per group.
void ErrorList::Add(const MakerError& error) {
  if (const auto* several = dynamic_cast<const SourceErrors*>(&error)) {
    messages_.insert(messages_.end(), several->Messages().begin(), several->Messages().end());
  } else {
    messages_.emplace_back(error.what());
  }
}

void ErrorList::ThrowIfAny() const {
  // A single error is thrown as a plain MakerError; with none the call just returns.
  if (messages_.size() == 1) throw MakerError(messages_[0]);
  if (!messages_.empty()) throw SourceErrors(messages_);
}

}  // namespace maker
