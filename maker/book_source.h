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

#include "maker/dos_stub.h"
#include "maker/maker_error.h"

namespace maker {

// Limits of the book format.
constexpr std::size_t kMaxChapters = 250;
constexpr std::size_t kMaxChapterLines = 790;
constexpr std::size_t kMaxLineLength = 81;
constexpr std::size_t kMaxCompressedBytes = 50000;
constexpr std::size_t kMaxChapterTitle = 50;
constexpr std::size_t kMaxHeaderText = 70;  // title lines, start and exit commands
constexpr std::size_t kFontBytes = 4096;

// Sizes of the fixed records.
constexpr std::size_t kLeadInBytes = 13;  // 9 for a book of one chapter
constexpr std::size_t kShortLeadInBytes = 9;
constexpr std::size_t kHeaderBytes = 380;
constexpr std::size_t kEntryBytes = 81;
constexpr std::size_t kTrailerBytes = 5;  // one byte outside the sum, then the sum

namespace colour {
constexpr std::uint8_t kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5,
                       kBrown = 6, kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10,
                       kLightCyan = 11, kLightRed = 12, kLightMagenta = 13, kYellow = 14,
                       kWhite = 15;
}  // namespace colour

struct ChapterSource {
  std::string title;               // the menu line, up to 50 characters
  std::vector<std::string> lines;  // code page 437, up to 81 characters each
  std::string file;                // where the lines came from, for messages; may be empty
  bool printEnabled = true;
  bool bookmarkEnabled = true;
  std::uint8_t textFg = colour::kWhite;
  std::uint8_t textBg = colour::kBlue;
  std::uint8_t emphasisFg = colour::kYellow;
  std::uint8_t hyperFg = colour::kBlack;
  std::uint8_t hyperBg = colour::kCyan;
  std::uint8_t statusFg = colour::kBlack;
  std::uint8_t statusBg = colour::kLightGrey;
};

struct BookSource {
  // The header (books of two or more chapters; a one-chapter book has none).
  std::array<std::string, 3> titleLines{};
  std::uint8_t titleAlign = 0;        // 0 centred, 1 left, 2 right
  std::uint8_t titleBoxStyle = 7;     // border style, +5 for a shadow
  std::uint8_t titleBoxPosition = 0;  // 0 centred, 1 left, 2 right, 3 full width
  std::uint8_t titleBoxFg = colour::kWhite;
  std::uint8_t titleBoxBg = colour::kCyan;
  std::uint8_t shadowFg = colour::kBlack;
  std::uint8_t titleFg = colour::kYellow;
  std::uint8_t titleBg = colour::kCyan;
  std::uint8_t backdropFg = colour::kLightBlue;
  std::uint8_t screenBg = colour::kBlue;
  std::uint8_t backdropChar = 177;  // medium shade
  std::uint8_t promptFg = colour::kBlack;
  std::uint8_t promptBg = colour::kLightGrey;
  std::uint8_t helpFg = colour::kBlack;
  std::uint8_t helpBg = colour::kCyan;
  std::uint8_t menuLeft = 0;  // 0 centred
  std::uint8_t menuTop = 0;   // 0 row 8
  std::uint8_t menuBoxStyle = 1;
  std::uint8_t menuBoxFg = colour::kWhite;
  std::uint8_t menuBoxBg = colour::kBlue;
  std::uint8_t menuItemFg = colour::kLightGrey;
  std::uint8_t menuItemBg = colour::kBlue;
  std::uint8_t menuSelectFg = colour::kBlack;
  std::uint8_t menuSelectBg = colour::kLightGrey;
  std::uint8_t menuLetterFg = colour::kYellow;
  std::string startCommand;  // empty = none
  std::string exitCommand;

  std::vector<ChapterSource> chapters;
  std::vector<std::uint8_t> dictionary;  // a compiled dictionary block; empty = no hypertext
  std::vector<std::uint8_t> font;        // 4096 bytes of glyphs; empty = the built-in font

  // Adds a chapter with the default colours and switches and returns it for further settings.
  ChapterSource& AddChapter(std::string title, std::vector<std::string> lines);
};

// The viewer bytes, the book data and the self-check trailer. Refuses (MakerError, naming the
// chapter, file and line) what the reader cannot hold: no chapters or more than 250, a title
// over 50 or a header text over 70 characters, a line over 81 characters or holding 234, a
// chapter over 790 lines or over 50,000 compressed bytes, a font not of 4096 bytes, and viewer
// bytes whose executable header does not end exactly at their end.
std::vector<std::uint8_t> BuildBook(const BookSource& source,
                                    std::span<const std::uint8_t> viewer_bytes);

}  // namespace maker
