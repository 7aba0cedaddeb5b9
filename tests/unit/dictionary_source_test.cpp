// The dictionary compiler: the block the reader parses, its refusals, and the way back.
#include "maker/dictionary_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "book/chapter_text.h"
#include "book/dictionary_records.h"
#include "maker/code_page_text.h"
#include "maker/maker_error.h"
#include "platform/cp437.h"
#include "screen/toolkit.h"

namespace maker {
namespace {

using Block = std::vector<std::uint8_t>;

// Needs a block at least as long as the header, since first<N>() on a shorter span is undefined.
// The tests call it only on blocks that CompileDictionary has just made.
book::DictionaryHeader HeaderOf(const Block& block) {
  return book::ParseDictionaryHeader(
      std::span<const std::uint8_t>(block).first<book::kDictionaryHeaderBytes>());
}

// Entries are numbered from 1 but the index starts at 0: entry 1 lies at indexOffset itself, entry
// 3 two records further on. The number is not checked, so callers keep it between 1 and the
// header's wordCount.
book::DictionaryEntry EntryOf(const Block& block, int number) {
  const book::DictionaryHeader header = HeaderOf(block);
  return book::ParseDictionaryEntry(
      std::span<const std::uint8_t>(block)
          .subspan(header.indexOffset + (number - 1) * book::kDictionaryEntryBytes)
          .first<book::kDictionaryEntryBytes>());
}

// The lines the reader gets for an entry: its stream expanded with the block's table.
std::vector<std::string> DefinitionOf(const Block& block, int number) {
  const book::DictionaryEntry entry = EntryOf(block, number);
  std::vector<std::byte> slots(book::kDefinitionLineAreaBytes);
  book::ChapterText text(slots.data(), book::ChapterText::kDefinitionSlots);
  book::ExpandText(
      text,
      std::span<const std::uint8_t>(block).subspan(entry.definitionOffset, entry.definitionLength),
      HeaderOf(block).definitionCodeTable);
  std::vector<std::string> lines;
  // The count comes from the index entry and not from text.lineCount, so an entry that promises
  // more lines than its stream holds shows up as extra empty lines in the comparison.
  for (int i = 1; i <= entry.lineCount; ++i) lines.emplace_back(text.Line(i));
  return lines;
}

TEST(CompileDictionary, EveryEntryExpandsBackToItsLines) {
  // Rare characters and odd line lengths put definitions on half-byte boundaries of the
  // shared stream; each must still start on a byte of its own.
  const std::string source =
      "window yellow on 1\n"
      "\n"
      "@ Apple\n"
      "A round fruit, caf\xC3\xA9 au lait \xE2\x96\x91.\n"
      "\n"
      " \n"
      "\n"
      "@   hyperword  \n"
      "x\n"
      "@@ not an entry\n"
      "@ Run\n"
      " #RIVUDA,SHOW\n";
  // Apple's text is followed by an empty line, a line of one blank and another empty line. Only
  // the empty line just before the next entry is dropped; the two before it stay.
  const Block block = CompileDictionary(source, "dict.txt");
  const book::DictionaryHeader header = HeaderOf(block);
  EXPECT_EQ(header.wordCount, 3);
  EXPECT_EQ(header.indexOffset, book::kDictionaryHeaderBytes);
  EXPECT_EQ(header.windowFg, 14);
  EXPECT_EQ(header.windowBg, 1);

  struct Expected {
    std::string word;
    std::vector<std::string> lines;
    int width;
  };
  const Expected expected[] = {
      {"Apple", {"A round fruit, caf\x82 au lait \xB0.", "", " "}, 30},
      {"hyperword", {"x", "@ not an entry"}, 14},
      {"Run", {" #RIVUDA,SHOW"}, 13},
  };
  for (int i = 1; i <= 3; ++i) {
    const Expected& e = expected[i - 1];
    const book::DictionaryEntry entry = EntryOf(block, i);
    EXPECT_EQ(entry.word, e.word);
    EXPECT_EQ(entry.lineCount, e.lines.size()) << e.word;
    EXPECT_EQ(entry.lineWidth, e.width) << e.word;
    EXPECT_EQ(DefinitionOf(block, i), e.lines) << e.word;
  }
}

TEST(CompileDictionary, WithoutAWindowLineTheColoursAreTheDefaults) {
  const book::DictionaryHeader header = HeaderOf(CompileDictionary("@ a\nb\n", "d"));
  EXPECT_EQ(header.windowFg, 0);
  EXPECT_EQ(header.windowBg, 3);
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Nineteen lines of 78 characters that are almost all different, so nearly every one is escaped.
std::string IncompressibleDefinition() {
  std::string characters;
  for (int c = 33; c < 256; ++c) {
    if (c != 127 && c != 234) characters += static_cast<char>(c);
  }
  std::string text;
  std::size_t at = 0;
  // The 221 characters run on from line to line, so among 1,482 none comes up more than 7 times.
  // Fifteen half-byte codes can then shorten at most 105 characters; the other 1,377 take three
  // halves each, about 2,118 bytes in all, past the limit of 2,000.
  for (int line = 0; line < 19; ++line) {
    std::string cp437;
    for (int i = 0; i < 78; ++i) cp437 += characters[at++ % characters.size()];
    text += platform::Cp437ToUtf8(cp437) + "\n";
  }
  return text;
}

TEST(CompileDictionary, RefusesWhatTheReaderCannotHold) {
  struct Case {
    std::string name, source, message;
  };
  // The counted limits are passed by exactly one, such as 1,501 words or 20 lines. A wide line is
  // reported at its first surplus column, 3:79, but too many lines at the entry's own @ line, 1:1.
  const Case cases[] = {
      {"too many words", Repeat("@ w\nx\n", 1501), "1501 words"},
      {"long word", "@ " + std::string(31, 'a') + "\nx\n", "dict.txt:1:1: the word"},
      {"twenty lines", "@ w\n" + Repeat("x\n", 20), "dict.txt:1:1: \"w\" has 20 lines"},
      {"wide line", "@ w\nok\n" + std::string(79, 'x') + "\n", "dict.txt:3:79: a definition line"},
      {"compressed size", "@ w\n" + IncompressibleDefinition(), "bytes compressed; at most 2000"},
      {"empty definition", "@ w\n\n\n@ v\nx\n", "dict.txt:1:1: \"w\" has no definition"},
      {"no word", "@\nx\n", "dict.txt:1:1: \"@\" without a word"},
      {"text before the first entry", "hello\n@ w\nx\n", "dict.txt:1:1: expected"},
      {"background above 7", "window 1 on 8\n@ w\nx\n", "dict.txt:1: \"8\" is not a colour"},
      {"unknown colour", "window pink on 1\n@ w\nx\n", "\"pink\" is not a colour"},
      {"no code page 437 form", "@ w\n\xE2\x82\xAC\n", "dict.txt:2:1"},
  };
  for (const Case& c : cases) {
    try {
      CompileDictionary(c.source, "dict.txt");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const MakerError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << c.name << ": " << error.what();
    }
  }
}

TEST(CompileDictionary, TheLimitsThemselvesAreAccepted) {
  // The first entry has the longest word, the most lines and the widest lines at once; 1,499 more
  // make 1,500. Its 1,482 equal characters stay within the 2,000 compressed bytes, and the
  // repeated w shows that duplicate words are accepted.
  const std::string source = "@ " + std::string(30, 'a') + "\n" +
                             Repeat(std::string(78, 'x') + "\n", 19) + Repeat("@ w\nx\n", 1499);
  EXPECT_EQ(HeaderOf(CompileDictionary(source, "d")).wordCount, 1500);
}

TEST(DecompileDictionary, RebuildsTheSameBlock) {
  const std::string source =
      "window white on red\n"
      "@ Apple\nA fruit \xE2\x94\x82 with a bar.\n \nmore\n"
      "@ apple\n@@home\n"
      "@ Run\n #CMD,ARG\n";
  const Block block = CompileDictionary(source, "d");
  const std::string unpacked = DecompileDictionary(block);
  // Blocks are compared, not sources, since the unpacked text need not be spelt like the one
  // above. Equal blocks mean that order, colours, the single-blank line, the leading @ and both
  // Apple and apple survived.
  EXPECT_EQ(CompileDictionary(unpacked, "unpacked"), block) << unpacked;
}

TEST(DecompileDictionary, RefusesADamagedBlock) {
  Block block = CompileDictionary("@ w\nx\n", "d");
  const Block whole = block;
  EXPECT_THROW(DecompileDictionary(std::span(block).first(20)), MakerError);
  block[4] = 2;  // two words, but room for one entry
  EXPECT_THROW(DecompileDictionary(block), MakerError);
  // The word count is put right again first, or its refusal would hide whether the bad length is
  // noticed at all.
  block = whole;
  block[book::kDictionaryHeaderBytes + 35] = 200;  // definition length past the end
  EXPECT_THROW(DecompileDictionary(block), MakerError);
}

TEST(DecompileDictionary, EveryCutOfABlockIsRefusedWithoutReadingPastIt) {
  // The last definition ends the block, so every cut loses part of it.
  const Block block = CompileDictionary("@ Apple\nA fruit.\n@ Pear\nx\ny\n", "d");
  for (std::size_t size = 0; size < block.size(); ++size) {
    // Each cut is copied into a vector of exactly its size. A span over the full block would let a
    // read past the cut land on valid bytes, where a memory checker sees nothing.
    const Block cut(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_THROW(DecompileDictionary(cut), MakerError) << size << " bytes";
  }
}

}  // namespace
}  // namespace maker

namespace maker {
namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sample guide: every hyperword its chapters mark has a definition in its dictionary.
TEST(SampleDictionary, DefinesEveryHyperwordOfTheGuide) {
  const std::filesystem::path guide =
      std::filesystem::path(__FILE__).parent_path() / "../../samples/guide";
  const Block block = CompileDictionary(ReadText(guide / "dictionary.txt"), "dictionary.txt");
  std::set<std::string> defined;
  for (int i = 1; i <= HeaderOf(block).wordCount; ++i) {
    defined.insert(screen::UpperCase(EntryOf(block, i).word));
  }
  int marked = 0;
  for (const auto& file : std::filesystem::directory_iterator(guide)) {
    if (file.path().extension() != ".txt" || file.path().filename() == "dictionary.txt") continue;
    for (const std::string& line : Utf8ToCodePageLines(ReadText(file.path()), file.path())) {
      // The first pair of bars of a line, unless the line holds a literal bar.
      const auto first = line.find('|');
      // Without a bar, first is npos and first + 1 wraps to 0; the second search then fails too,
      // so the line is skipped below.
      const auto second = line.find('|', first + 1);
      if (line.find("~|") != std::string::npos || second == std::string::npos ||
          second - first > 30) {
        continue;
      }
      const std::string word = line.substr(first + 1, second - first - 1);
      ++marked;
      EXPECT_TRUE(defined.contains(screen::UpperCase(word)))
          << file.path().filename() << ": \"" << word << "\"";
    }
  }
  // Guards against an empty pass: with no hyperword found, the loop would have checked nothing.
  EXPECT_GT(marked, 0);
}

}  // namespace
}  // namespace maker
