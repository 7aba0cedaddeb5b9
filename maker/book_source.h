// A book as an author describes it, held in memory: title lines, every header field by name,
// chapters with their lines (code page 437) and switches, an optional dictionary block and font.
// BuildBook lays it out behind a viewer as the reader expects to find it. The defaults make a
// pleasant book, so a test sets only what it is about.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "book/book_state.h"
#include "book/chapter_text.h"
#include "book/screen_font.h"
#include "maker/dos_stub.h"
#include "maker/error_list.h"
#include "maker/maker_error.h"

namespace maker {

// Limits of the book format, as the reader's records hold them.
constexpr std::size_t kMaxChapters = book::kMaxChapters;
constexpr std::size_t kMaxChapterLines = book::ChapterText::kChapterSlots;
constexpr std::size_t kMaxLineLength = book::ChapterText::kLineCapacity;
constexpr std::size_t kMaxCompressedBytes = book::kCompressedTextBytes;
constexpr std::size_t kMaxChapterTitle = book::kTitleCapacity;
constexpr std::size_t kMaxHeaderText = book::kHeaderTextCapacity;  // title lines, commands
constexpr std::size_t kFontBytes = book::kFontBytes;

// Sizes of the fixed records.
constexpr std::size_t kShortLeadInBytes = book::kLeadInBytes;  // a book of one chapter
constexpr std::size_t kLeadInBytes = book::kLeadInBytes + book::kTableOffsetBytes;  // 13
constexpr std::size_t kHeaderBytes = book::kHeaderBytes;
constexpr std::size_t kEntryBytes = book::kEntryBytes;
constexpr std::size_t kTrailerBytes = 5;  // one byte outside the sum, then the sum

namespace colour {
constexpr std::uint8_t kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5,
                       kBrown = 6, kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10,
                       kLightCyan = 11, kLightRed = 12, kLightMagenta = 13, kYellow = 14,
                       kWhite = 15;
}  // namespace colour

// A chapter: its menu line, its text and, from its base, its switches and colours.
struct ChapterSource : book::ChapterLook {
  ChapterSource();
  std::string title;               // the menu line, up to 50 characters
  std::vector<std::string> lines;  // code page 437, up to 81 characters each
  std::string file;                // where the lines came from, for messages; may be empty
};

// A book: from its base the header (books of two or more chapters; a one-chapter book has
// none), set to pleasant defaults: a centred title box in double lines with a shadow, yellow on
// cyan, over a light-blue shade on blue, and a centred menu.
struct BookSource : book::BookHeader {
  BookSource();

  std::vector<ChapterSource> chapters;
  std::vector<std::uint8_t> dictionary;  // a compiled dictionary block; empty = no hypertext
  std::vector<std::uint8_t> font;        // 4096 bytes of glyphs; empty = the built-in font

  // Adds a chapter with the default colours and switches and returns it for further settings.
  ChapterSource& AddChapter(std::string title, std::vector<std::string> lines);
};

// The limits of one chapter: its title, its line count and width, a command chapter's command,
// the book's line end in its text; each fault found is added to errors as "FILE:LINE:COLUMN: ...".
void CheckChapter(const ChapterSource& chapter, std::size_t number, ErrorList& errors);

// The viewer bytes, the book data and the self-check trailer. Refuses (MakerError, naming the
// chapter, file and line of every fault at once) what the reader cannot hold: no chapters or more
// than 250, a title over 50 or a header text over 70 characters, a line over 81 characters or
// holding 234, a chapter over 790 lines or over 50,000 compressed bytes, a font not of 4096 bytes,
// and viewer bytes whose executable header does not end exactly at their end.
std::vector<std::uint8_t> BuildBook(const BookSource& source,
                                    std::span<const std::uint8_t> viewer_bytes);

}  // namespace maker
