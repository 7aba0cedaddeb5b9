// The author's dictionary source and its compiled form, the DictionaryBlock.
//
// Source format (UTF-8 text):
//   window 15 on 1        optional, before the first entry: the definition window's colours
//   @ Word                starts an entry; the word is the rest of the line, trimmed
//   definition line       every following line up to the next "@" line belongs to the entry
//   @@ text               a definition line that itself begins with "@" (one "@" is dropped)
// Blank lines before the first entry and empty lines at the end of an entry are ignored.
// A definition line whose second character is "#" is a command line: " # COMMAND args" (the
// command starts at its fourth character).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/code_page.h"

namespace maker {

// The DictionaryBlock for `source_utf8`; throws MakerError naming file_name, line and column.
// When warnings is given, it receives "FILE:LINE: ..." for each definition line that would turn
// into a command line by accident (a "#" second, after a character other than a blank).
std::vector<std::uint8_t> CompileDictionary(
    const std::string& source_utf8, const std::string& file_name,
    std::vector<std::string>* warnings = nullptr,
    const platform::CodePage& code_page = platform::CodePage437());
// The words of a compiled DictionaryBlock (code page 437), in index order.
std::vector<std::string> DictionaryWords(std::span<const std::uint8_t> block);
// A DictionaryBlock read back: the window colours and each entry's word and the lines the reader
// takes (its lineCount of them, at most 19), in index order. Throws MakerError when the block is
// damaged.
struct StoredDefinition {
  std::string word;                // code page 437
  std::vector<std::string> lines;  // as stored: marks in a definition are shown as they stand
  std::uint8_t lineWidth = 0;
};
struct StoredDictionary {
  std::uint8_t windowFg = 0;
  std::uint8_t windowBg = 0;
  std::vector<StoredDefinition> entries;
};
StoredDictionary ReadDictionaryBlock(std::span<const std::uint8_t> block);
// The source text of a DictionaryBlock (as found at dictionaryOffset, up to the end of the
// book data); compiling it again gives the same words and definitions. Throws MakerError when
// the block is damaged.
std::string DecompileDictionary(std::span<const std::uint8_t> block,
                                const platform::CodePage& code_page = platform::CodePage437());

}  // namespace maker
