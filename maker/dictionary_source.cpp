// Compiling the author's dictionary source into a DictionaryBlock, and back.
#include "maker/dictionary_source.h"

#include <algorithm>
#include <stdexcept>

#include "book/chapter_text.h"
#include "book/dictionary_records.h"
#include "maker/code_page_text.h"
#include "maker/error_list.h"
#include "maker/maker_error.h"
#include "maker/manifest_names.h"
#include "maker/text_encoder.h"
#include "platform/cp437.h"

namespace maker {

namespace {

constexpr std::size_t kMaxDefinitionLine = 78;  // the window's border and margins take the rest
constexpr std::uint8_t kDefaultWindowFg = 0;    // black on cyan, as the hyperwords show
constexpr std::uint8_t kDefaultWindowBg = 3;

struct SourceEntry {
  std::string word;
  std::size_t sourceLine = 0;  // 1-based, of the "@" line
  std::vector<std::string> lines;
};

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

std::uint8_t Colour(const std::string& word, std::uint8_t highest, const std::string& where) {
  std::optional<std::uint8_t> value = NumberOfName(ColourNames(), word);
  if (!value && !word.empty() && word.size() <= 2 &&
      std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    value = static_cast<std::uint8_t>(std::stoi(word));
  }
  if (!value || *value > highest) {
    throw MakerError(where + ": \"" + word + "\" is not a colour from 0 to " +
                     std::to_string(highest));
  }
  return *value;
}

std::string ColourText(std::uint8_t value) {
  return value < ColourNames().size() ? std::string(ColourNames()[value]) : std::to_string(value);
}

// Half bytes a line takes in the stream: one for a table character, three for an escape, and
// the line end behind it.
std::size_t HalfBytesOf(const std::string& line, const CodeTable& table) {
  auto cost = [&](std::uint8_t ch) {
    return std::find(table.begin(), table.end(), ch) != table.end() ? 1u : 3u;
  };
  std::size_t count = cost(kLineEnd);
  for (unsigned char ch : line) count += cost(ch);
  return count;
}

}  // namespace

std::vector<std::uint8_t> CompileDictionary(const std::string& source_utf8,
                                            const std::string& file_name,
                                            std::vector<std::string>* warnings,
                                            const platform::CodePage& code_page) {
  // Every error of the source is gathered; the block is made only when there is none.
  ErrorList errors;
  const std::vector<std::string> source =
      Utf8ToCodePageLines(source_utf8, file_name, &errors, code_page);
  auto where = [&](std::size_t line) { return file_name + ":" + std::to_string(line); };

  book::DictionaryHeader header;
  header.windowFg = kDefaultWindowFg;
  header.windowBg = kDefaultWindowBg;
  std::vector<SourceEntry> entries;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const std::string& line = source[i];
    const std::size_t number = i + 1;
    if (line.starts_with('@') && !line.starts_with("@@")) {
      SourceEntry entry;
      entry.word = Trim(line.substr(1));
      entry.sourceLine = number;
      if (entry.word.empty()) errors.Add(where(number) + ":1: \"@\" without a word");
      if (entry.word.size() > book::kMaxDictionaryWord) {
        errors.Add(where(number) + ":1: the word \"" + platform::Cp437ToUtf8(entry.word) +
                   "\" is longer than " + std::to_string(book::kMaxDictionaryWord) + " characters");
      }
      entries.push_back(std::move(entry));
    } else if (!entries.empty()) {
      entries.back().lines.push_back(line.starts_with("@@") ? line.substr(1) : line);
    } else if (const std::vector<std::string> words = Words(line); words.empty()) {
      continue;
    } else if (words.size() == 4 && words[0] == "window" && words[2] == "on") {
      errors.Try([&] { header.windowFg = Colour(words[1], 15, where(number)); });
      errors.Try([&] { header.windowBg = Colour(words[3], 7, where(number)); });
    } else {
      errors.Add(where(number) +
                 ":1: expected \"window FOREGROUND on BACKGROUND\" or an entry \"@ WORD\"");
    }
  }
  if (entries.size() > static_cast<std::size_t>(book::kMaxDictionaryWords)) {
    errors.Add(where(entries[book::kMaxDictionaryWords].sourceLine) +
               ":1: " + std::to_string(entries.size()) + " words; a dictionary holds at most " +
               std::to_string(book::kMaxDictionaryWords));
  }

  std::vector<std::string> all_lines;
  for (SourceEntry& entry : entries) {
    // Blank lines between entries are layout, not part of the definition above them.
    while (!entry.lines.empty() && entry.lines.back().empty()) entry.lines.pop_back();
    const std::string name =
        where(entry.sourceLine) + ":1: \"" + platform::Cp437ToUtf8(entry.word) + "\"";
    if (entry.lines.empty()) errors.Add(name + " has no definition");
    if (entry.lines.size() > static_cast<std::size_t>(book::kMaxDefinitionLines)) {
      errors.Add(name + " has " + std::to_string(entry.lines.size()) +
                 " lines; a definition holds at most " + std::to_string(book::kMaxDefinitionLines));
    }
    for (std::size_t k = 0; k < entry.lines.size(); ++k) {
      const std::string& line = entry.lines[k];
      if (line.size() > kMaxDefinitionLine) {
        errors.Add(where(entry.sourceLine + 1 + k) + ":" + std::to_string(kMaxDefinitionLine + 1) +
                   ": a definition line of " + std::to_string(line.size()) +
                   " characters; at most " + std::to_string(kMaxDefinitionLine) +
                   " fit the window");
      }
      // " # COMMAND" is meant; "C# is ..." is a definition that would run as a command.
      if (warnings && line.size() >= 2 && line[1] == '#' && line[0] != ' ') {
        warnings->push_back(where(entry.sourceLine + 1 + k) +
                            ": the second character is \"#\", so this is a command line: "
                            "looking up \"" +
                            platform::Cp437ToUtf8(entry.word) +
                            "\" runs its command lines instead of showing the definition");
      }
    }
    all_lines.insert(all_lines.end(), entry.lines.begin(), entry.lines.end());
  }

  errors.ThrowIfAny();

  // One code table serves every definition, so the whole dictionary is encoded at once and each
  // definition's half bytes are cut out of that stream, starting on a byte of its own.
  const EncodedText encoded = EncodeText(all_lines);
  header.definitionCodeTable = encoded.codeTable;
  const std::uint8_t filler = encoded.codeTable[0] == kLineEnd ? 1 : 0;  // lands in a dropped tail
  auto half_byte = [&](std::size_t at) -> std::uint8_t {
    if (at / 2 >= encoded.bytes.size()) throw std::logic_error("definition stream cut short");
    const std::uint8_t byte = encoded.bytes[at / 2];
    return at % 2 == 0 ? byte >> 4 : byte & 0x0F;
  };

  header.wordCount = static_cast<std::int16_t>(entries.size());
  header.indexOffset = book::kDictionaryHeaderBytes;
  std::vector<std::uint8_t> index;
  std::vector<std::uint8_t> definitions;
  const std::size_t definitions_start =
      book::kDictionaryHeaderBytes + entries.size() * book::kDictionaryEntryBytes;
  std::size_t at = 0;
  for (const SourceEntry& entry : entries) {
    std::vector<std::uint8_t> halves;
    for (const std::string& line : entry.lines) {
      for (std::size_t n = HalfBytesOf(line, encoded.codeTable); n > 0; --n) {
        halves.push_back(half_byte(at++));
      }
    }
    if (halves.size() % 2 != 0) halves.push_back(filler);
    const std::size_t length = halves.size() / 2;
    if (length > book::kDefinitionInputBytes) {
      errors.Add(where(entry.sourceLine) + ":1: the definition of \"" +
                 platform::Cp437ToUtf8(entry.word) + "\" takes " + std::to_string(length) +
                 " bytes compressed; at most " + std::to_string(book::kDefinitionInputBytes));
    }
    book::DictionaryEntry stored;
    stored.word = entry.word;
    stored.definitionOffset = static_cast<std::uint32_t>(definitions_start + definitions.size());
    stored.definitionLength = static_cast<std::uint16_t>(length);
    stored.lineCount = static_cast<std::uint8_t>(entry.lines.size());
    for (const std::string& line : entry.lines) {
      stored.lineWidth = std::max(stored.lineWidth, static_cast<std::uint8_t>(line.size()));
    }
    const auto record = book::StoreDictionaryEntry(stored);
    index.insert(index.end(), record.begin(), record.end());
    for (std::size_t k = 0; k < halves.size(); k += 2) {
      definitions.push_back(static_cast<std::uint8_t>(halves[k] << 4 | halves[k + 1]));
    }
  }

  errors.ThrowIfAny();
  const auto head = book::StoreDictionaryHeader(header);
  std::vector<std::uint8_t> block(head.begin(), head.end());
  block.insert(block.end(), index.begin(), index.end());
  block.insert(block.end(), definitions.begin(), definitions.end());
  return block;
}

std::vector<std::string> DictionaryWords(std::span<const std::uint8_t> block) {
  std::vector<std::string> words;
  if (block.size() < book::kDictionaryHeaderBytes) return words;
  const book::DictionaryHeader header =
      book::ParseDictionaryHeader(block.first<book::kDictionaryHeaderBytes>());
  const int count = std::clamp<int>(header.wordCount, 0, book::kMaxDictionaryWords);
  for (int i = 0; i < count; ++i) {
    const std::size_t at = header.indexOffset + std::size_t{book::kDictionaryEntryBytes} * i;
    if (at + book::kDictionaryEntryBytes > block.size()) break;
    words.push_back(
        book::ParseDictionaryEntry(block.subspan(at).first<book::kDictionaryEntryBytes>()).word);
  }
  return words;
}

StoredDictionary ReadDictionaryBlock(std::span<const std::uint8_t> block) {
  auto damaged = [](const std::string& what) { return MakerError("dictionary: " + what); };
  if (block.size() < book::kDictionaryHeaderBytes) throw damaged("the header is cut short");
  const book::DictionaryHeader header =
      book::ParseDictionaryHeader(block.first<book::kDictionaryHeaderBytes>());
  const int count = std::max<int>(header.wordCount, 0);
  if (count > book::kMaxDictionaryWords) {
    throw damaged(std::to_string(count) + " words, more than a dictionary holds");
  }
  const std::uint64_t index_end = static_cast<std::uint64_t>(header.indexOffset) +
                                  static_cast<std::uint64_t>(count) * book::kDictionaryEntryBytes;
  if (index_end > block.size()) throw damaged("the index runs past the end of the book");

  StoredDictionary dictionary;
  dictionary.windowFg = header.windowFg;
  dictionary.windowBg = header.windowBg;
  std::vector<std::uint8_t> slots(book::ChapterText::kDefinitionSlots *
                                  book::ChapterText::kSlotBytes);
  for (int i = 0; i < count; ++i) {
    const auto record = block.subspan(header.indexOffset + i * book::kDictionaryEntryBytes)
                            .first<book::kDictionaryEntryBytes>();
    const book::DictionaryEntry entry = book::ParseDictionaryEntry(record);
    const std::string name = "entry " + std::to_string(i + 1) + " (\"" + entry.word + "\")";
    if (static_cast<std::uint64_t>(entry.definitionOffset) + entry.definitionLength >
        block.size()) {
      throw damaged(name + ": the definition runs past the end of the book");
    }
    std::fill(slots.begin(), slots.end(), 0);
    book::ChapterText text(reinterpret_cast<std::byte*>(slots.data()),
                           book::ChapterText::kDefinitionSlots);
    book::ExpandText(text, block.subspan(entry.definitionOffset, entry.definitionLength),
                     header.definitionCodeTable);

    StoredDefinition definition;
    definition.word = entry.word;
    definition.lineWidth = entry.lineWidth;
    // The reader shows lineCount lines, whatever the stream held.
    const int shown = std::min<int>(entry.lineCount, book::kMaxDefinitionLines);
    for (int line = 1; line <= shown; ++line) definition.lines.emplace_back(text.Line(line));
    dictionary.entries.push_back(std::move(definition));
  }
  return dictionary;
}

std::string DecompileDictionary(std::span<const std::uint8_t> block,
                                const platform::CodePage& code_page) {
  const StoredDictionary dictionary = ReadDictionaryBlock(block);
  std::vector<std::string> out{"window " + ColourText(dictionary.windowFg) + " on " +
                               ColourText(dictionary.windowBg)};
  for (const StoredDefinition& definition : dictionary.entries) {
    out.emplace_back();
    out.push_back("@ " + definition.word);
    for (const std::string& line : definition.lines) {
      out.push_back(line.starts_with('@') ? "@" + line : line);
    }
  }
  return CodePageLinesToUtf8(out, code_page);
}

}  // namespace maker
