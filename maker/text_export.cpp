// Chapters go through the printer's StripMarks line by line; definitions keep their marks, as
// the definition window shows them.
#include "maker/text_export.h"

#include "book/strip_marks.h"
#include "book/text_rules.h"
#include "maker/dictionary_source.h"
#include "platform/cp437.h"

namespace maker {

namespace {

// Builds the plain text files of a book in memory and returns them as name and content pairs,
// writing nothing itself. The contents list comes first, then the chapters, then the dictionary if
// there is one. Contents and TextExport both take names from ChapterFile and both test the
// dictionary's offset, so the list names just the files that are made.
constexpr std::string_view kContentsFile = "contents.txt";
constexpr std::string_view kDictionaryFile = "dictionary.txt";

// Pads to two digits: 9 gives chapter09.txt, 10 gives chapter10.txt and 100 gives chapter100.txt.
std::string ChapterFile(std::size_t number) {
  return (number < 10 ? "chapter0" : "chapter") + std::to_string(number) + ".txt";
}

std::string Utf8Line(const platform::CodePage& page, std::string_view text) {
  return page.ToUtf8(text) + "\n";
}

std::string Contents(const BookView& view) {
  std::string out;
  if (view.header) {
    for (const std::string& line : view.header->titleLines) {
      // Empty title lines are skipped, so the title block closes up; the blank line after it comes
      // even when all are empty.
      if (!line.empty()) out += Utf8Line(*view.codePage, line);
    }
    out += "\n";
  }
  for (std::size_t i = 0; i < view.chapters.size(); ++i) {
    out += ChapterFile(i + 1) + "  " + Utf8Line(*view.codePage, view.chapters[i].entry.title);
  }
  if (view.dictionary.offset != 0) out += std::string(kDictionaryFile) + "  Dictionary\n";
  return out;
}

// Each word on a line of its own, its definition indented under it, a blank line between.
std::string Dictionary(const StoredDictionary& dictionary, const platform::CodePage& page) {
  std::string out;
  for (const StoredDefinition& entry : dictionary.entries) {
    // The separator goes before each entry but the first, so the file does not end in a blank
    // line.
    if (!out.empty()) out += "\n";
    out += Utf8Line(page, entry.word);
    const auto rows = static_cast<std::size_t>(book::ShownDefinitionRows(entry.lines));
    for (std::size_t row = 0; row < rows; ++row) out += "    " + Utf8Line(page, entry.lines[row]);
  }
  return out;
}

}  // namespace

NewFiles TextExport(const BookView& view) {
  NewFiles files;
  files.emplace_back(kContentsFile, Contents(view));
  for (std::size_t i = 0; i < view.chapters.size(); ++i) {
    std::string text;
    for (const std::string& line : view.chapters[i].lines) text += Utf8Line(*view.codePage, book::StripMarks(line));
    files.emplace_back(ChapterFile(i + 1), text);
  }
  // An offset of 0 means the book has no dictionary; Contents must keep the same test.
  if (view.dictionary.offset != 0) {
    files.emplace_back(kDictionaryFile, Dictionary(ReadDictionaryBlock(view.dictionary.bytes), *view.codePage));
  }
  return files;
}

}  // namespace maker
