// The report of mkbook info.
#include "maker/book_info.h"

#include <cstdio>

#include "maker/book_source.h"
#include "maker/dictionary_source.h"
#include "platform/cp437.h"

namespace maker {

namespace {

std::string Format(const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

std::string Utf8(const std::string& cp437) { return platform::Cp437ToUtf8(cp437); }

std::string Block(const char* what, const BlockView& block, std::uint32_t stored_offset,
                  const std::string& contents = {}) {
  if (stored_offset == 0) return std::string(what) + ": none\n";
  if (block.offset == 0) return std::string(what) + ": unreadable (see faults)\n";
  return Format("%s: %s%zu bytes at offset %u\n", what, contents.c_str(), block.bytes.size(),
                static_cast<unsigned>(block.offset));
}

// What choosing the chapter does instead of showing it, as the reader reads its first line.
std::string CommandNote(const ChapterView& chapter) {
  if (chapter.lines.empty() || !chapter.lines[0].starts_with('#')) return {};
  const std::string& first = chapter.lines[0];
  const std::string command = first.size() > 2 ? first.substr(2, kMaxHeaderText) : std::string();
  return "  (command chapter: runs \"" + Utf8(command) + "\")";
}

}  // namespace

std::string DescribeBook(const BookView& view, const std::string& file_name) {
  std::string out = Format("%s: %llu bytes; the viewer takes %u, the book data begins there\n",
                           file_name.c_str(), static_cast<unsigned long long>(view.fileSize),
                           static_cast<unsigned>(view.dataOffset));
  out += Format("Chapters: %u", static_cast<unsigned>(view.leadIn.chapterCount));
  if (view.leadIn.chapterCount > 1) {
    out += Format(", table at offset %u", static_cast<unsigned>(view.leadIn.chapterTableOffset));
  }
  out += "\n";
  const std::size_t words = DictionaryWords(view.dictionary.bytes).size();
  out += Block("Dictionary", view.dictionary, view.leadIn.dictionaryOffset,
               Format("%zu word%s, ", words, words == 1 ? "" : "s"));
  out += Block("Font", view.font, view.leadIn.fontOffset, "its own, 256 glyphs of 8 x 16, ");
  if (view.header) {
    for (int i = 0; i < 3; ++i) {
      out += Format("Title line %d: \"%s\"\n", i + 1, Utf8(view.header->titleLines[i]).c_str());
    }
    out += "Start command: \"" + Utf8(view.header->startCommand) + "\"\n";
    out += "Exit command: \"" + Utf8(view.header->exitCommand) + "\"\n";
  }
  out += "\n  #  Offset    Bytes  Lines  Print  Mark  Title\n";
  for (std::size_t i = 0; i < view.chapters.size(); ++i) {
    const book::ChapterEntry& e = view.chapters[i].entry;
    out += Format("%3zu  %-8u  %5u  %5zu  %-5s  %-4s  ", i + 1, static_cast<unsigned>(e.dataOffset),
                  static_cast<unsigned>(e.dataLength), view.chapters[i].lines.size(),
                  e.printEnabled ? "yes" : "no", e.bookmarkEnabled ? "yes" : "no");
    out += Utf8(e.title) + CommandNote(view.chapters[i]) + "\n";
  }
  out += "\n";
  const std::string checksum = ChecksumFault(view);
  out += checksum.empty()
             ? Format("Checksum: 0x%08X, good\n", static_cast<unsigned>(view.storedSum))
             : "";
  if (view.faults.empty() && view.oddities.empty() && checksum.empty()) {
    return out + "Faults: none\n";
  }
  out += "Faults:\n";
  for (const std::string& fault : view.faults) out += "  " + fault + "\n";
  for (const std::string& oddity : view.oddities) out += "  " + oddity + "\n";
  if (!checksum.empty()) out += "  " + checksum + "\n";
  return out;
}

}  // namespace maker
