// The reader's marks checked as it reads them: only the first pair of bars of a line makes a
// hyperword, "~|" anywhere turns every mark of the line off, and "#" first makes a command chapter.
#include "maker/chapter_warnings.h"

#include <algorithm>

#include "platform/cp437.h"
#include "screen/toolkit.h"

namespace maker {

namespace {

// Bars more than 30 columns apart are plain text to the reader.
constexpr std::size_t kMaxHyperwordLength = 29;

bool Defined(const std::vector<std::string>& words, const std::string& word) {
  const std::string wanted = screen::UpperCase(word);
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& w) { return screen::UpperCase(w) == wanted; });
}

}  // namespace

std::vector<std::string> ChapterWarnings(const std::vector<std::string>& lines,
                                         const std::string& file_name,
                                         const std::vector<std::string>* dictionary_words) {
  std::vector<std::string> warnings;
  if (!lines.empty() && lines[0].starts_with('#')) {
    const std::string command = lines[0].size() > 2 ? lines[0].substr(2) : std::string();
    warnings.push_back(file_name +
                       ":1: the first line begins with \"#\", so this is a command chapter: "
                       "choosing it runs \"" +
                       platform::Cp437ToUtf8(command) +
                       "\" instead of showing the text (begin the line with a blank to show it)");
    return warnings;  // its text is never shown
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.find("~|") != std::string::npos) continue;
    const std::size_t first = line.find('|');
    if (first == std::string::npos) continue;
    const std::string where =
        file_name + ":" + std::to_string(i + 1) + ":" + std::to_string(first + 1) + ": ";
    const std::size_t second = line.find('|', first + 1);
    if (second == std::string::npos) {
      warnings.push_back(where +
                         "a lone bar shows as a blank (close the hyperword with a second bar, or "
                         "write \"~|\" for a bar)");
      continue;
    }
    const std::string word = line.substr(first + 1, second - first - 1);
    const std::string quoted = "\"" + platform::Cp437ToUtf8(word) + "\"";
    if (word.empty()) {
      warnings.push_back(where + "an empty hyperword \"||\" shows as two blanks");
    } else if (word.size() > kMaxHyperwordLength) {
      warnings.push_back(where + "the hyperword " + quoted + " is " + std::to_string(word.size()) +
                         " characters long; at most " + std::to_string(kMaxHyperwordLength) +
                         " fit between the bars, so the reader shows it broken, as plain text "
                         "after a blank and before a bar");
    } else if (!dictionary_words) {
      warnings.push_back(where + "the hyperword " + quoted +
                         " cannot be looked up: the book has no dictionary");
    } else if (!Defined(*dictionary_words, word)) {
      warnings.push_back(where + "the hyperword " + quoted + " is not in the dictionary");
    }
  }
  return warnings;
}

}  // namespace maker
