// The report of mkbook info, in words and as JSON.
#include "maker/book_info.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "book/record_layout.h"
#include "maker/book_source.h"
#include "maker/code_page_text.h"
#include "platform/cp437.h"
#include "platform/visible_text.h"

namespace maker {

namespace {

// Turns a BookView that has already been read into two forms of one report: lines of words from
// DescribeBook and a single JSON object from BookJson. Both work from the view and the file name,
// pass the book's texts through the view's code page, and rest on the same ChapterCommand,
// ChecksumFault and BookSound, so they agree on what a command chapter is and whether the book is
// sound. JSON is built from the inside out: small helpers make values, then Array and Object join
// them. Joining escapes nothing, so a value must be finished JSON before it is added.
std::string Format(const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

std::string Utf8(const platform::CodePage& page, const std::string& text) {
  return page.ToUtf8(text);
}

std::string Block(const char* what, const BlockView& block, std::uint32_t stored_offset,
                  const std::string& contents = {}) {
  if (stored_offset == 0) return std::string(what) + ": none\n";
  if (block.offset == 0) return std::string(what) + ": unreadable (see faults)\n";
  return Format("%s: %s%llu bytes at offset %u\n", what, contents.c_str(),
                static_cast<unsigned long long>(block.size), static_cast<unsigned>(block.offset));
}

// What choosing the chapter runs instead of showing it, as the reader reads its first line.
std::optional<std::string> ChapterCommand(const ChapterView& chapter) {
  // Needs the first line alone, so it works just as well when linesCounted is false and no further
  // lines are held.
  if (chapter.lines.empty() || !chapter.lines[0].starts_with('#')) return std::nullopt;
  const std::string& first = chapter.lines[0];
  // The command begins after '#' and one more character, whatever that character is: "# DIR" gives
  // "DIR". A line of just "#" gives an empty command, which still marks a command chapter, unlike
  // nullopt. The cut at kMaxHeaderText shows what would run, not all that is stored.
  return first.size() > 2 ? first.substr(2, kMaxHeaderText) : std::string();
}

std::string CommandNote(const ChapterView& chapter, const platform::CodePage& page) {
  const std::optional<std::string> command = ChapterCommand(chapter);
  return command ? "  (command chapter: runs \"" + Utf8(page, *command) + "\")" : std::string();
}

// The code page the texts are shown in, and what the guess from them says.
std::string CodePageLine(const BookView& view) {
  const platform::CodePage& page = *view.codePage;
  std::string line = "Code page: " + std::to_string(page.number()) + " (" +
                     std::string(page.language()) + ")";
  // The order of these tests matters: a code page that was named wins over whatever the guess
  // says, and a guess without a page is dealt with before its confidence is asked for.
  if (view.codePageNamed) return line + ", as named\n";
  if (view.guess.page == nullptr) return line + "; the texts hold only ASCII, so any code page reads them\n";
  if (view.guess.confident) return line + ", guessed from the texts\n";
  return line + ", the likeliest: no other is clearly the texts' (--codepage N names one)\n";
}

}  // namespace

// A checksum fault is worked out once and shown in one place: a good sum gets its own "Checksum"
// line, a fault goes under "Faults" instead. The view must have its codePage set, as it is
// dereferenced for every text.
std::string DescribeBook(const BookView& view, const std::string& file_name) {
  std::string out = Format("%s: %llu bytes; the viewer takes %u, the book data begins there\n",
                           platform::VisibleText(file_name).c_str(),
                           static_cast<unsigned long long>(view.fileSize),
                           static_cast<unsigned>(view.dataOffset));
  out += Format("Chapters: %u", static_cast<unsigned>(view.leadIn.chapterCount));
  // A single chapter has its entry right in the lead-in, so there is no table offset to show.
  if (view.leadIn.chapterCount > 1) {
    out += Format(", table at offset %u", static_cast<unsigned>(view.leadIn.chapterTableOffset));
  }
  out += "\n";
  const std::size_t words = view.dictionaryWords;
  // The word count is passed as the contents text, which Block prints only when the dictionary
  // could be read; 1 gives "1 word, " and 2 gives "2 words, ".
  out += Block("Dictionary", view.dictionary, view.leadIn.dictionaryOffset,
               Format("%zu word%s, ", words, words == 1 ? "" : "s"));
  out += CodePageLine(view);
  out += Block("Font", view.font, view.leadIn.fontOffset, "its own, 256 glyphs of 8 x 16, ");
  if (view.header) {
    for (int i = 0; i < 3; ++i) {
      out += Format("Title line %d: \"%s\"\n", i + 1, Utf8(*view.codePage, view.header->titleLines[i]).c_str());
    }
    out += "Start command: \"" + Utf8(*view.codePage, view.header->startCommand) + "\"\n";
    out += "Exit command: \"" + Utf8(*view.codePage, view.header->exitCommand) + "\"\n";
  }
  out += "\n  #  Offset    Bytes  Lines  Print  Mark  Title\n";
  // Rows come from the chapters held in the view, while the count printed above is the one stored
  // in the lead-in.
  for (std::size_t i = 0; i < view.chapters.size(); ++i) {
    const book::ChapterEntry& e = view.chapters[i].entry;
    // When lines were not counted the vector holds the first line only, so its size would pass for
    // a count; a dash is shown instead.
    const std::string lines =
        view.linesCounted ? std::to_string(view.chapters[i].lines.size()) : "-";
    out += Format("%3zu  %-8u  %5u  %5s  %-5s  %-4s  ", i + 1, static_cast<unsigned>(e.dataOffset),
                  static_cast<unsigned>(e.dataLength), lines.c_str(),
                  e.printEnabled ? "yes" : "no", e.bookmarkEnabled ? "yes" : "no");
    // Title and command are appended directly, not through Format, whose 256-byte buffer cuts
    // longer results.
    out += Utf8(*view.codePage, e.title) + CommandNote(view.chapters[i], *view.codePage) + "\n";
  }
  out += "\n";
  const std::string checksum = ChecksumFault(view);
  out += checksum.empty()
             ? Format("Checksum: 0x%08X, good\n", static_cast<unsigned>(view.storedSum))
             : "";
  // BookSound covers the same three sources that are listed below, so the "Faults:" heading is
  // never left without an entry under it.
  if (BookSound(view)) return out + "Faults: none\n";
  out += "Faults:\n";
  for (const BookFault& fault : view.faults) out += "  " + fault.text + "\n";
  for (const BookFault& oddity : view.oddities) out += "  " + oddity.text + "\n";
  if (!checksum.empty()) out += "  " + checksum + "\n";
  return out;
}

// Oddities count against a book as much as structure faults do, even though the reader can still
// show it.
bool BookSound(const BookView& view) {
  return view.faults.empty() && view.oddities.empty() && ChecksumFault(view).empty();
}

namespace {

// A JSON string of UTF-8 text; a byte that starts no well-formed sequence (a file name in
// another encoding) becomes U+FFFD, so every line is valid UTF-8.
std::string Quote(std::string_view utf8) {
  std::string out = "\"";
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t start = at;
    // NextCodePoint moves at past the character it decodes, so start is kept to copy the original
    // bytes later.
    const std::optional<char32_t> code_point = platform::NextCodePoint(utf8, at);
    if (!code_point) {
      out += "\\uFFFD";
      // Stepping one byte by hand keeps the loop moving when nothing could be decoded; the bytes
      // after it get their own try.
      ++at;
    } else if (*code_point == '"' || *code_point == '\\') {
      out += '\\';
      out += static_cast<char>(*code_point);
    } else if (*code_point < 0x20 || *code_point == 0x7F) {
      out += Format("\\u%04X", static_cast<unsigned>(*code_point));
    } else {
      out.append(utf8.substr(start, at - start));
    }
  }
  return out + "\"";
}

// Conversion must come before quoting: Quote expects UTF-8 and would turn most bytes above 127 of
// a code page into U+FFFD. File names and fault texts go to Quote directly.
std::string Text(const platform::CodePage& page, const std::string& text) {
  return Quote(Utf8(page, text));
}
std::string Number(std::uint64_t value) { return std::to_string(value); }
std::string Bool(bool value) { return value ? "true" : "false"; }

// A size above 1 means something already follows the bracket, so a comma is due: "1" and "2" give
// [1,2], and no values give [].
std::string Array(const std::vector<std::string>& values) {
  std::string out = "[";
  for (const std::string& value : values) out += (out.size() > 1 ? "," : "") + value;
  return out + "]";
}

// Members in the order they are added.
class Object {
 public:
  // The key is quoted here but json goes in as it stands, so a bare text must pass through Quote
  // or Text first. Repeated keys are not caught.
  Object& Add(std::string_view key, const std::string& json) {
    out_ += (out_.size() > 1 ? "," : "") + Quote(key) + ":" + json;
    return *this;
  }
  std::string Close() const { return out_ + "}"; }

 private:
  std::string out_ = "{";
};

// Walks a table of names and member pointers, so the JSON follows the table: a field added there
// appears here with no change to this code.
template <class Record, class Field, std::size_t N>
std::string Settings(const Record& record, const std::array<Field, N>& fields) {
  Object settings;
  for (const Field& field : fields) settings.Add(field.name, Number(record.*field.member));
  return settings.Close();
}

// A block as an object; null when the book has none or its offset is at fault.
Object BlockObject(const BlockView& block) {
  // Returned still open so that the dictionary can add its word count before closing. The callers
  // test the offset and write null themselves.
  Object out;
  out.Add("offset", Number(block.offset)).Add("bytes", Number(block.size));
  return out;
}

// The index counts from 0 and the reported number from 1, so it matches the "#" column of the
// report in words.
std::string Chapter(const BookView& view, std::size_t index) {
  const ChapterView& chapter = view.chapters[index];
  const book::ChapterEntry& e = chapter.entry;
  Object out;
  out.Add("number", Number(index + 1))
      .Add("title", Text(*view.codePage, e.title))
      .Add("entryOffset", Number(chapter.entryOffset))
      .Add("offset", Number(e.dataOffset))
      .Add("bytes", Number(e.dataLength));
  // The key is left out altogether when only first lines were read, so a reader of the JSON cannot
  // take 1 for the real count.
  if (view.linesCounted) out.Add("lines", Number(chapter.lines.size()));
  const std::optional<std::string> command = ChapterCommand(chapter);
  // A null command is an ordinary chapter; an empty string is a command chapter with nothing after
  // its marker. The cast to ChapterLook gives Settings the record type that the look fields belong
  // to.
  out.Add("print", Bool(e.printEnabled))
      .Add("bookmark", Bool(e.bookmarkEnabled))
      .Add("command", command ? Text(*view.codePage, *command) : "null")
      .Add("settings", Settings(static_cast<const book::ChapterLook&>(e), book::kLookFields));
  return out.Close();
}

std::string Fault(const char* kind, const BookFault& fault) {
  return Object()
      .Add("kind", Quote(kind))
      .Add("where", Quote(fault.where))
      .Add("offset", Number(fault.offset))
      .Add("text", Quote(fault.text))
      .Close();
}

// What the guess from the book's texts says: the code page and whether it is sure of it; null
// when the texts hold no character above 127.
std::string CodePageGuessJson(const book::CodePageGuess& guess) {
  if (guess.page == nullptr) return "null";
  return Object()
      .Add("number", Number(guess.page->number()))
      .Add("language", Quote(guess.page->language()))
      .Add("confident", Bool(guess.confident))
      .Close();
}

// The result is told from how ChecksumFault words its message: one beginning with "bad" is a wrong
// sum, any other a file cut short. Rewording those messages can change this value. A missing
// computed sum is tested first, since it has a result of its own.
std::string SelfCheck(const BookView& view) {
  const std::string fault = ChecksumFault(view);
  const char* result = !view.computedSum       ? "too-short"
                       : fault.empty()         ? "good"
                       : fault.starts_with("bad") ? "bad"
                                                  : "cut-short";
  return Object()
      .Add("result", Quote(result))
      .Add("stored", Number(view.storedSum))
      .Add("computed", view.computedSum ? Number(*view.computedSum) : "null")
      .Close();
}

}  // namespace

std::string BookJson(const BookView& view, const std::string& file_name) {
  Object out;
  out.Add("file", Quote(file_name))
      .Add("size", Number(view.fileSize))
      .Add("kind", Quote(view.dosViewer ? "dos" : "ebook"))
      .Add("viewer", Object()
                         .Add("format", Quote(view.dosViewer ? "MZ" : "ELF"))
                         .Add("bytes", Number(view.dataOffset))
                         .Close())
      .Add("codePage", Number(view.codePage->number()))
      .Add("codePageGuess", CodePageGuessJson(view.guess))
      .Add("chapterCount", Number(view.leadIn.chapterCount));
  if (view.header) {
    const book::BookHeader& h = *view.header;
    out.Add("title", Array({Text(*view.codePage, h.titleLines[0]), Text(*view.codePage, h.titleLines[1]), Text(*view.codePage, h.titleLines[2])}))
        .Add("startCommand", Text(*view.codePage, h.startCommand))
        .Add("exitCommand", Text(*view.codePage, h.exitCommand))
        .Add("settings", Settings(h, book::kHeaderFields));
  } else {
    // A book without a header still gets these keys, as null, so the object has the same members
    // either way.
    out.Add("title", "null").Add("startCommand", "null").Add("exitCommand", "null");
    out.Add("settings", "null");
  }
  std::vector<std::string> chapters;
  for (std::size_t i = 0; i < view.chapters.size(); ++i) chapters.push_back(Chapter(view, i));
  out.Add("chapters", Array(chapters));
  // Null covers both a book without the block and one whose block could not be used; the faults
  // list is what tells them apart.
  out.Add("dictionary", view.dictionary.offset == 0 ? "null"
                                                    : BlockObject(view.dictionary)
                                                          .Add("words", Number(view.dictionaryWords))
                                                          .Close());
  out.Add("font", view.font.offset == 0 ? "null" : BlockObject(view.font).Close());
  out.Add("selfCheck", SelfCheck(view));
  std::vector<std::string> faults;
  for (const BookFault& fault : view.faults) faults.push_back(Fault("structure", fault));
  for (const BookFault& oddity : view.oddities) faults.push_back(Fault("value", oddity));
  // The stored sum is the last 4 bytes, so a file of 1000 bytes reports offset 996. A file under 4
  // bytes reports 0, as the unsigned subtraction would otherwise wrap to a huge number.
  if (const std::string checksum = ChecksumFault(view); !checksum.empty()) {
    faults.push_back(Fault("checksum", {"the trailer", view.fileSize >= 4 ? view.fileSize - 4 : 0,
                                        checksum}));
  }
  out.Add("faults", Array(faults)).Add("sound", Bool(BookSound(view)));
  return out.Close() + "\n";
}

// The faults array is empty although sound is false: no structure was examined, and reason carries
// the explanation. A size that is not known is written as null.
std::string UnusableFileJson(const std::string& file_name, std::optional<std::uint64_t> size,
                             const std::string& kind, const std::string& reason) {
  return Object()
             .Add("file", Quote(file_name))
             .Add("size", size ? Number(*size) : "null")
             .Add("kind", Quote(kind))
             .Add("reason", Quote(reason))
             .Add("faults", "[]")
             .Add("sound", "false")
             .Close() +
         "\n";
}

}  // namespace maker
