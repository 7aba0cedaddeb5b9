// The layout of the book header and of the chapter entry as stored: one row per byte field
// (where it lies, the member it fills, its place in book.toml, the largest value it may hold),
// and the offsets of their wider fields. The reader's parser and the store function, the
// maker's checks, the manifest reader and unpack all loop over these rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "book/book_state.h"

namespace book {

// The words a numbered setting takes in book.toml besides its number.
enum class Words : std::uint8_t {
  None,
  Colour,
  BorderStyle,
  Align,
  Position,
  Character,       // one character, or its code
  StyleAndShadow,  // the title box's border style, +5 when it has a shadow ("style", "shadow")
};

// One byte of a stored record.
template <class Record, class Value>
struct ByteField {
  std::size_t offset;
  Value Record::*member;
  std::string_view section;  // its book.toml table; empty for a chapter's settings
  std::string_view key;      // its key there
  std::string_view name;     // the member's name, as a book read back names an odd value
  std::uint8_t limit;        // the largest value book.toml accepts
  Words words;
  // A value over the limit read back from a book is listed as an oddity (the reader clips it).
  bool limitChecked;
};

using HeaderField = ByteField<BookHeader, std::uint8_t>;
using LookField = ByteField<ChapterLook, std::uint8_t>;
using SwitchField = ByteField<ChapterLook, bool>;

// The header's byte fields, in the order book.toml lists them (its [title], [screen], [menu] and
// [help] tables).
inline constexpr auto kHeaderFields = std::to_array<HeaderField>({
    {213, &BookHeader::titleAlign, "title", "align", "titleAlign", 2, Words::Align, true},
    {214, &BookHeader::titleBoxStyle, "title", "style", "titleBoxStyle", 4, Words::StyleAndShadow,
     false},
    {215, &BookHeader::titleBoxPosition, "title", "position", "titleBoxPosition", 3,
     Words::Position, true},
    {216, &BookHeader::titleBoxFg, "title", "box_fg", "titleBoxFg", 15, Words::Colour, true},
    {217, &BookHeader::titleBoxBg, "title", "box_bg", "titleBoxBg", 7, Words::Colour, true},
    {218, &BookHeader::shadowFg, "title", "shadow_fg", "shadowFg", 15, Words::Colour, true},
    {219, &BookHeader::titleFg, "title", "fg", "titleFg", 15, Words::Colour, true},
    {220, &BookHeader::titleBg, "title", "bg", "titleBg", 7, Words::Colour, true},
    {223, &BookHeader::backdropChar, "screen", "backdrop", "backdropChar", 255, Words::Character,
     false},
    {221, &BookHeader::backdropFg, "screen", "backdrop_fg", "backdropFg", 15, Words::Colour, true},
    {222, &BookHeader::screenBg, "screen", "bg", "screenBg", 7, Words::Colour, true},
    {224, &BookHeader::promptFg, "screen", "prompt_fg", "promptFg", 15, Words::Colour, true},
    {225, &BookHeader::promptBg, "screen", "prompt_bg", "promptBg", 7, Words::Colour, true},
    {228, &BookHeader::menuLeft, "menu", "left", "menuLeft", 80, Words::None, false},
    {229, &BookHeader::menuTop, "menu", "top", "menuTop", 25, Words::None, false},
    {230, &BookHeader::menuBoxStyle, "menu", "style", "menuBoxStyle", 255, Words::BorderStyle,
     false},
    {231, &BookHeader::menuBoxFg, "menu", "box_fg", "menuBoxFg", 15, Words::Colour, true},
    {232, &BookHeader::menuBoxBg, "menu", "box_bg", "menuBoxBg", 7, Words::Colour, true},
    {233, &BookHeader::menuItemFg, "menu", "item_fg", "menuItemFg", 15, Words::Colour, true},
    {234, &BookHeader::menuItemBg, "menu", "item_bg", "menuItemBg", 7, Words::Colour, true},
    {235, &BookHeader::menuSelectFg, "menu", "select_fg", "menuSelectFg", 15, Words::Colour, true},
    {236, &BookHeader::menuSelectBg, "menu", "select_bg", "menuSelectBg", 7, Words::Colour, true},
    {237, &BookHeader::menuLetterFg, "menu", "letter_fg", "menuLetterFg", 15, Words::Colour, true},
    {226, &BookHeader::helpFg, "help", "fg", "helpFg", 15, Words::Colour, true},
    {227, &BookHeader::helpBg, "help", "bg", "helpBg", 7, Words::Colour, true},
});

// The header's texts: three title lines one after another, then the two commands.
constexpr std::size_t kHeaderTextBytes = kHeaderTextCapacity + 1;
constexpr std::size_t kTitleLinesAt = 0;
constexpr std::size_t kStartCommandAt = 238;
constexpr std::size_t kExitCommandAt = kStartCommandAt + kHeaderTextBytes;  // 309

// A chapter entry's switches and colours, in the order book.toml lists them.
inline constexpr auto kSwitchFields = std::to_array<SwitchField>({
    {72, &ChapterLook::printEnabled, "", "print", "printEnabled", 1, Words::None, false},
    {73, &ChapterLook::bookmarkEnabled, "", "bookmark", "bookmarkEnabled", 1, Words::None, false},
});
inline constexpr auto kLookFields = std::to_array<LookField>({
    {74, &ChapterLook::textFg, "", "text_fg", "textFg", 15, Words::Colour, true},
    {75, &ChapterLook::textBg, "", "text_bg", "textBg", 7, Words::Colour, true},
    {76, &ChapterLook::emphasisFg, "", "emphasis_fg", "emphasisFg", 15, Words::Colour, true},
    {77, &ChapterLook::hyperFg, "", "hyper_fg", "hyperFg", 15, Words::Colour, true},
    {78, &ChapterLook::hyperBg, "", "hyper_bg", "hyperBg", 7, Words::Colour, true},
    {79, &ChapterLook::statusFg, "", "status_fg", "statusFg", 15, Words::Colour, true},
    {80, &ChapterLook::statusBg, "", "status_bg", "statusBg", 7, Words::Colour, true},
});

// The entry's wider fields.
constexpr std::size_t kEntryTitleAt = 0;
constexpr std::size_t kEntryCodeTableAt = kEntryTitleAt + kTitleCapacity + 1;  // 51
constexpr std::size_t kEntryDataOffsetAt = 66;
constexpr std::size_t kEntryDataLengthAt = 70;

// The lead-in's fields, and the chapter table's offset behind it (books of two or more).
constexpr std::size_t kChapterCountAt = 0;
constexpr std::size_t kDictionaryOffsetAt = 1;
constexpr std::size_t kFontOffsetAt = 5;
constexpr std::size_t kChapterTableOffsetAt = 9;

}  // namespace book
