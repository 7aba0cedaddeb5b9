// Laying a book out behind its viewer: lead-in, header, chapter texts in order, the chapter
// table, dictionary and font, then the self-check trailer. Every stored offset is absolute.
#include "maker/book_source.h"

#include <limits>

#include "book/book_data_offset.h"
#include "book/little_endian.h"
#include "book/self_check_sum.h"
#include "maker/error_list.h"
#include "maker/text_encoder.h"

namespace maker {

namespace {

// Builds a finished book file in memory from a BookSource and the bytes of a viewer. BuildBook
// first has Check gather every fault in the source, then encodes the chapter texts, works out all
// offsets, and only then writes. The offset pass and the writing pass must visit the same parts in
// the same order with the same sizes, or stored offsets point at the wrong bytes. Faults in the
// source are collected in an ErrorList and thrown together, so one run reports them all, while a
// viewer that cannot be used throws at once.
std::string ChapterName(const ChapterSource& chapter, std::size_t number) {
  if (!chapter.file.empty()) return chapter.file;
  return "chapter " + std::to_string(number) + " (\"" + chapter.title + "\")";
}

// A text of exactly kMaxHeaderText bytes passes. The fault is only added to the list, so the
// caller must throw it.
void CheckHeaderText(const std::string& text, const std::string& what, ErrorList& errors) {
  if (text.size() > kMaxHeaderText) {
    errors.Add(what + " is " + std::to_string(text.size()) + " characters long; at most " +
               std::to_string(kMaxHeaderText) + " fit");
  }
}

// "FILE:LINE" for a chapter read from a file, "chapter N ("TITLE") line LINE" otherwise.
std::string LinePlace(const ChapterSource& chapter, std::size_t number, std::size_t line) {
  if (!chapter.file.empty()) return chapter.file + ":" + std::to_string(line);
  return ChapterName(chapter, number) + " line " + std::to_string(line);
}

// Everything after this in BuildBook leans on it: at least one chapter, a count within
// kMaxChapters, and a font that is either empty or exactly kFontBytes long.
void Check(const BookSource& source) {
  ErrorList errors;
  if (source.chapters.empty()) errors.Add("the book has no chapters");
  if (source.chapters.size() > kMaxChapters) {
    errors.Add("the book has " + std::to_string(source.chapters.size()) + " chapters; at most " +
               std::to_string(kMaxChapters) + " fit");
  }
  for (std::size_t i = 0; i < 3; ++i) {
    CheckHeaderText(source.titleLines[i], "title line " + std::to_string(i + 1), errors);
  }
  CheckHeaderText(source.startCommand, "the start command", errors);
  CheckHeaderText(source.exitCommand, "the exit command", errors);
  for (std::size_t i = 0; i < source.chapters.size(); ++i) {
    CheckChapter(source.chapters[i], i + 1, errors);
  }
  // An empty font is no fault; it means the book carries none.
  if (!source.font.empty() && source.font.size() != kFontBytes) {
    errors.Add("the font is " + std::to_string(source.font.size()) + " bytes; a font is " +
               std::to_string(kFontBytes) + " bytes (256 characters of 16 scan lines)");
  }
  errors.ThrowIfAny();
}

void PutEntry(std::vector<std::uint8_t>& out, const ChapterSource& c, const EncodedText& text,
              std::uint32_t data_offset) {
  book::ChapterEntry entry;
  // Copies just the look part of the chapter; title, code table and place in the file are filled
  // in separately below.
  static_cast<book::ChapterLook&>(entry) = c;
  entry.title = c.title;
  entry.codeTable = text.codeTable;
  entry.dataOffset = data_offset;
  // Narrowing to 16 bits relies on BuildBook having refused texts above kMaxCompressedBytes before
  // any entry is written.
  entry.dataLength = static_cast<std::uint16_t>(text.bytes.size());
  const auto bytes = book::StoreEntry(entry);
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// The largest position that passes is 4294967295; one more throws instead of wrapping round to 0,
// which would read as an absent block.
std::uint32_t Offset(std::size_t position) {
  if (position > std::numeric_limits<std::uint32_t>::max()) {
    throw MakerError("the book would be larger than 4 GiB, past what its offsets can reach");
  }
  return static_cast<std::uint32_t>(position);
}

}  // namespace

// The number counts from 1 and is used only to name the chapter in messages. Faults are added to
// the caller's list and nothing is thrown here.
void CheckChapter(const ChapterSource& chapter, std::size_t number, ErrorList& errors) {
  const std::string name = ChapterName(chapter, number);
  if (chapter.title.size() > kMaxChapterTitle) {
    errors.Add(name + ": the title is " + std::to_string(chapter.title.size()) +
               " characters long; at most " + std::to_string(kMaxChapterTitle) + " fit");
  }
  if (chapter.lines.size() > kMaxChapterLines) {
    // The place given is the first line past the limit, column 1, where the excess begins.
    errors.Add(LinePlace(chapter, number, kMaxChapterLines + 1) + ":1: the chapter has " +
               std::to_string(chapter.lines.size()) + " lines; at most " +
               std::to_string(kMaxChapterLines) + " fit");
  }
  // A command chapter's command is cut by the reader, so a longer one would run another command.
  if (!chapter.lines.empty() && chapter.lines[0].starts_with('#') &&
      chapter.lines[0].size() > kMaxHeaderText + 2) {
    // The column counts from 1, so the two marker characters and kMaxHeaderText that fit put the
    // first one too many at kMaxHeaderText + 3. The subtraction below cannot wrap, as the line is
    // known to be longer than 2.
    errors.Add(LinePlace(chapter, number, 1) + ":" + std::to_string(kMaxHeaderText + 3) +
               ": the command of this command chapter is " +
               std::to_string(chapter.lines[0].size() - 2) + " characters long; at most " +
               std::to_string(kMaxHeaderText) + " fit");
  }
  for (std::size_t i = 0; i < chapter.lines.size(); ++i) {
    const std::string& line = chapter.lines[i];
    const std::string where = LinePlace(chapter, number, i + 1);
    if (line.size() > kMaxLineLength) {
      errors.Add(where + ":" + std::to_string(kMaxLineLength + 1) + ": the line is " +
                 std::to_string(line.size()) + " characters long; at most " +
                 std::to_string(kMaxLineLength) + " fit");
    }
    // Such a byte would split the line in two when read back. Only the first in each line is
    // reported; found at index 0, it is given as column 1.
    if (const std::size_t at = line.find(static_cast<char>(kLineEnd)); at != std::string::npos) {
      errors.Add(where + ":" + std::to_string(at + 1) +
                 ": character 234 (\xCE\xA9) ends a line in a book and cannot stand in the text");
    }
  }
}

// Designated initializers must keep the order in which ChapterLook declares its fields.
ChapterSource::ChapterSource()
    : book::ChapterLook{.printEnabled = true,
                        .bookmarkEnabled = true,
                        .textFg = colour::kWhite,
                        .textBg = colour::kBlue,
                        .emphasisFg = colour::kYellow,
                        .hyperFg = colour::kBlack,
                        .hyperBg = colour::kCyan,
                        .statusFg = colour::kBlack,
                        .statusBg = colour::kLightGrey} {}

BookSource::BookSource() {
  titleBoxStyle = 7;  // double lines, +5 for the shadow
  titleBoxFg = colour::kWhite;
  titleBoxBg = colour::kCyan;
  titleFg = colour::kYellow;
  titleBg = colour::kCyan;
  backdropFg = colour::kLightBlue;
  screenBg = colour::kBlue;
  backdropChar = 177;  // medium shade
  promptBg = colour::kLightGrey;
  helpBg = colour::kCyan;
  menuBoxStyle = 1;
  menuBoxFg = colour::kWhite;
  menuBoxBg = colour::kBlue;
  menuItemFg = colour::kLightGrey;
  menuItemBg = colour::kBlue;
  menuSelectBg = colour::kLightGrey;
  menuLetterFg = colour::kYellow;
}

// The reference points into chapters, so finish with it before adding another, which may move the
// elements. Nothing is checked until the book is built or CheckChapter is called.
ChapterSource& BookSource::AddChapter(std::string title, std::vector<std::string> lines) {
  ChapterSource& chapter = chapters.emplace_back();
  chapter.title = std::move(title);
  chapter.lines = std::move(lines);
  return chapter;
}

std::vector<std::uint8_t> BuildBook(const BookSource& source,
                                    std::span<const std::uint8_t> viewer_bytes) {
  Check(source);
  // The reader finds its data where its own executable header says the image ends.
  const std::optional<std::uint32_t> image_end =
      book::DataOffsetFromHeader(viewer_bytes, viewer_bytes.size());
  if (!image_end) {
    throw MakerError("the viewer is not an executable the reader can find its book behind");
  }
  // Only equality will do: the book is appended at the end of the file, and the reader looks for
  // it at the image end. An image ending at 40000 in a file of 52000 bytes is refused.
  if (*image_end != viewer_bytes.size()) {
    throw MakerError("the viewer's header ends its image at byte " + std::to_string(*image_end) +
                     " but the file is " + std::to_string(viewer_bytes.size()) +
                     " bytes: it already carries something (a book?) behind it");
  }
  std::vector<EncodedText> texts;
  ErrorList too_long;
  for (std::size_t i = 0; i < source.chapters.size(); ++i) {
    // Encoding comes before the layout because each offset depends on the compressed sizes of the
    // texts before it.
    texts.push_back(EncodeText(source.chapters[i].lines));
    if (texts.back().bytes.size() > kMaxCompressedBytes) {
      too_long.Add(ChapterName(source.chapters[i], i + 1) + ": the text takes " +
                   std::to_string(texts.back().bytes.size()) +
                   " bytes compressed; a chapter holds at most " +
                   std::to_string(kMaxCompressedBytes));
    }
  }
  too_long.ThrowIfAny();

  const std::size_t data_offset = viewer_bytes.size();
  const bool one_chapter = source.chapters.size() == 1;
  // A lone chapter has its entry in the short lead-in, with no header and no chapter table; both
  // the sizes here and the writing below turn on one_chapter.
  const std::size_t fixed_bytes =
      one_chapter ? kShortLeadInBytes + kEntryBytes : kLeadInBytes + kHeaderBytes;
  std::vector<std::uint32_t> text_offsets;
  // With data at 40000, 200 fixed bytes and texts of 300 and 500 bytes, the texts start at 40200
  // and 40500 and the table at 41000.
  std::size_t position = data_offset + fixed_bytes;
  for (const EncodedText& text : texts) {
    text_offsets.push_back(Offset(position));
    position += text.bytes.size();
  }
  const std::uint32_t table_offset = Offset(position);
  if (!one_chapter) position += texts.size() * kEntryBytes;
  // An offset of 0 marks an absent block, so an empty dictionary or font must not be given the
  // current position.
  const std::uint32_t dictionary_offset = source.dictionary.empty() ? 0 : Offset(position);
  position += source.dictionary.size();
  const std::uint32_t font_offset = source.font.empty() ? 0 : Offset(position);
  position += source.font.size();
  // Called only for its check: the end of the file, trailer included, must be within reach too,
  // and this is settled before anything is written.
  Offset(position + kTrailerBytes);

  std::vector<std::uint8_t> out(viewer_bytes.begin(), viewer_bytes.end());
  // The count is stored in one byte, which relies on the kMaxChapters limit in Check.
  book::Put8(out, static_cast<std::uint8_t>(source.chapters.size()));
  book::Put32(out, dictionary_offset);
  book::Put32(out, font_offset);
  if (one_chapter) {
    PutEntry(out, source.chapters[0], texts[0], text_offsets[0]);
  } else {
    book::Put32(out, table_offset);
    const auto header = book::StoreHeader(source);
    out.insert(out.end(), header.begin(), header.end());
  }
  for (const EncodedText& text : texts) out.insert(out.end(), text.bytes.begin(), text.bytes.end());
  if (!one_chapter) {
    // Table entries repeat the offsets worked out above, in chapter order, so entry i describes
    // text i.
    for (std::size_t i = 0; i < texts.size(); ++i) {
      PutEntry(out, source.chapters[i], texts[i], text_offsets[i]);
    }
  }
  out.insert(out.end(), source.dictionary.begin(), source.dictionary.end());
  out.insert(out.end(), source.font.begin(), source.font.end());

  // The reader reads 512 bytes from the start and 512 before the trailer; a book smaller than
  // that gets zeros before the trailer, which no offset points at.
  if (out.size() + kTrailerBytes < book::kSelfCheckMinFile) {
    out.resize(book::kSelfCheckMinFile - kTrailerBytes, 0);
  }
  book::Put8(out, 0);  // not covered by the sum
  // Four zero bytes hold the place of the sum, so that SelfCheckSum sees the file at its final
  // length.
  book::Put32(out, 0);
  // The dereference relies on the padding above, which brings a small book up to the least size
  // the sum can be taken over.
  const std::uint32_t sum = *book::SelfCheckSum(out);
  // Drops the four placeholder bytes and leaves the single byte before them, so the real sum lands
  // in the last four bytes.
  out.resize(out.size() - 4);
  book::Put32(out, sum);
  return out;
}

}  // namespace maker
