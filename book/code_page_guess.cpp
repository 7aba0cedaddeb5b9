// The code page guess: the score of each code page over the upper bytes of a text, and the
// reader's sample of a book's texts.
#include "book/code_page_guess.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "book/dictionary_records.h"
#include "book/open_book.h"

namespace book {
namespace {

enum class Script : std::uint8_t { Latin, Greek, Cyrillic, Hebrew };

Script ScriptOf(const platform::CodePage& page) {
  switch (page.number()) {
    case 737:
      return Script::Greek;
    case 855:
    case 866:
      return Script::Cyrillic;
    case 862:
      return Script::Hebrew;
    default:
      return Script::Latin;
  }
}

std::optional<Script> LetterScript(char32_t cp) {
  if (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7) {
    return cp == 0x192 ? std::nullopt : std::optional(Script::Latin);  // ƒ is the florin sign
  }
  if (cp >= 0x386 && cp <= 0x3CE) return Script::Greek;
  if (cp >= 0x400 && cp <= 0x4FF) return Script::Cyrillic;
  if (cp >= 0x5D0 && cp <= 0x5EA) return Script::Hebrew;
  return std::nullopt;
}

// The expected frequency of one upper character of a code page, as a score.
int Score(const platform::CodePage& page, std::uint8_t character) {
  const char32_t cp = page.ToUnicode(character);
  if ((cp >= 0x2500 && cp <= 0x259F) || cp == 0xA0) return 0;
  const std::optional<Script> script = LetterScript(cp);
  if (!script || *script != ScriptOf(page)) return -2;
  // Hebrew has no capitals; a Latin, Greek or Cyrillic small letter has a capital of its own.
  const bool small = *script == Script::Hebrew || platform::UnicodeCapital(cp) != cp ||
                     cp == 0xDF || cp == 0x138 || cp == 0x149;
  return small ? 2 : 1;
}

constexpr std::uint32_t kFewestUpperBytes = 16;
constexpr std::size_t kSampledChapters = 8;
constexpr std::uint32_t kEnoughUpperBytes = 4000;
constexpr std::size_t kIndexChunkEntries = 64;
constexpr std::size_t kSampledDefinitions = 16;

// The dictionary's words, and the definitions of its first words, for a book whose chapters
// have not said enough: plain ASCII chapters may leave their letters to the definitions. The
// index is read a few dozen entries at a time; a dictionary cut short ends the sample, never the
// reader (its look-up says so when it is asked for).
void SampleDictionary(screen::Session& session, const BookState& book, ByteCounts& counts) {
  platform::RunTime& rt = session.run_time;
  const auto read_at = [&](std::uint64_t offset, void* into, std::size_t size) {
    const std::uint64_t position = book.dictionaryOffset + offset;
    if (position + size > UINT32_MAX) return std::size_t{0};
    rt.Seek(book.file, static_cast<std::uint32_t>(position));
    return rt.ReadSome(book.file, into, size);
  };
  std::array<std::uint8_t, kDictionaryHeaderBytes> header_bytes{};
  if (read_at(0, header_bytes.data(), header_bytes.size()) != header_bytes.size()) return;
  const DictionaryHeader header = ParseDictionaryHeader(header_bytes);
  const int words = std::clamp<int>(header.wordCount, 0, kMaxDictionaryWords);
  constexpr std::size_t kBufferBytes =
      kIndexChunkEntries * kDictionaryEntryBytes + kDefinitionInputBytes + kDefinitionLineAreaBytes;
  if (words == 0 || rt.heap().LargestFreeBlock() < kBufferBytes + 64) return;
  std::byte* buffer = rt.Allocate(kBufferBytes);
  auto* index = reinterpret_cast<std::uint8_t*>(buffer);
  std::byte* input = buffer + kIndexChunkEntries * kDictionaryEntryBytes;
  std::byte* line_area = input + kDefinitionInputBytes;
  for (int first = 0; first < words && counts.UpperHalf() < kEnoughUpperBytes;
       first += static_cast<int>(kIndexChunkEntries)) {
    const std::size_t entries = std::min<std::size_t>(kIndexChunkEntries, words - first);
    const std::size_t read =
        read_at(header.indexOffset + std::uint64_t{kDictionaryEntryBytes} * first, index,
                entries * kDictionaryEntryBytes);
    for (std::size_t n = 0; n < read / kDictionaryEntryBytes; ++n) {
      const DictionaryEntry entry =
          ParseDictionaryEntry(std::span<const std::uint8_t, kDictionaryEntryBytes>(
              index + n * kDictionaryEntryBytes, kDictionaryEntryBytes));
      counts.Add(entry.word);
      if (first + n >= kSampledDefinitions) continue;
      const std::size_t length =
          std::min<std::size_t>(entry.definitionLength, kDefinitionInputBytes);
      if (read_at(entry.definitionOffset, input, length) != length) continue;
      ChapterText text(line_area, ChapterText::kDefinitionSlots);
      ExpandText(text, {reinterpret_cast<const std::uint8_t*>(input), length},
                 header.definitionCodeTable);
      for (int line = 1; line <= text.lineCount; ++line) counts.Add(text.Line(line));
    }
    if (read != entries * kDictionaryEntryBytes) break;
  }
  rt.Release(buffer, kBufferBytes);
}

}  // namespace

void ByteCounts::Add(std::string_view text) {
  const auto paired = [](std::uint8_t c) { return c >= 0x80 && (c < 0xB0 || c > 0xDF); };
  const auto ascii_letter = [](std::uint8_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
  std::uint8_t before = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    const auto after = i + 1 < text.size() ? static_cast<std::uint8_t>(text[i + 1]) : 0;
    ++of[c];
    if (!paired(before) && !paired(after)) ++alone[c];
    if (paired(c) && paired(before)) ++upper_pairs;
    if ((paired(c) && ascii_letter(before)) || (ascii_letter(c) && paired(before))) ++mixed_pairs;
    before = c;
  }
}

std::uint32_t ByteCounts::UpperHalf() const {
  std::uint32_t total = 0;
  for (int c = 128; c < 256; ++c) total += of[c];
  return total;
}

CodePageGuess GuessCodePage(const ByteCounts& counts) {
  const std::uint32_t upper = counts.UpperHalf();
  if (upper == 0) return {};
  const auto score = [&](const platform::CodePage& page) {
    long total = 0;
    for (int c = 128; c < 256; ++c) {
      const int score = Score(page, static_cast<std::uint8_t>(c));
      // A letter of a script whose words are all upper characters is rare on its own.
      const bool word_letters = ScriptOf(page) != Script::Latin && score > 0;
      const std::uint32_t alone = word_letters ? counts.alone[c] : 0;
      total += static_cast<long>(counts.of[c] - alone) * score - static_cast<long>(alone);
    }
    total -= 2L * (ScriptOf(page) == Script::Latin ? counts.upper_pairs : counts.mixed_pairs);
    return total;
  };
  const platform::CodePage& cp437 = platform::CodePage437();
  const long score437 = score(cp437);
  CodePageGuess guess{&cp437, false};
  long best = score437;
  for (const platform::CodePage* page : platform::KnownCodePages()) {
    const long s = score(*page);
    if (s > best) {
      best = s;
      guess.page = page;
    }
  }
  guess.confident = guess.page != &cp437 && upper >= kFewestUpperBytes &&
                    (best - score437) * 4 >= static_cast<long>(upper);
  // Short of a clear winner the PC's own code page is the likeliest.
  if (!guess.confident) guess.page = &cp437;
  return guess;
}

ByteCounts SampleBookBytes(screen::Session& session, BookState& book) {
  ByteCounts counts;
  // A text is looked at only when its buffers leave room (with their block headers to spare):
  // a guess must never cost the reader a chapter it could open.
  const std::size_t buffers = ChapterText::kChapterBufferBytes +
                              (book.chapterCount == 1 ? 0 : kCompressedTextBytes) + 64;
  const bool room = session.run_time.heap().LargestFreeBlock() >= buffers;
  for (const std::string& line : book.header.titleLines) counts.Add(line);
  const auto add_text = [&] {
    for (int line = 1; line <= book.text.lineCount; ++line) counts.Add(book.text.Line(line));
  };
  if (!room) return counts;
  if (book.chapterCount == 1) {
    TakeLineArray(session, book);
    ExpandText(book.text, book.compressed.Bytes(), book.current.codeTable);
    add_text();
    ReleaseLineArray(session, book);
  }
  for (int chapter = 1; book.chapterCount > 1 && chapter <= book.chapterCount; ++chapter) {
    const ChapterEntry entry = book.TableEntry(chapter);
    counts.Add(entry.title);
    if (chapter > static_cast<int>(kSampledChapters) || counts.UpperHalf() >= kEnoughUpperBytes) {
      continue;
    }
    ReadChapterData(session, book, entry.dataOffset, entry.dataLength);
    TakeLineArray(session, book);
    ExpandText(book.text, book.compressed.Bytes(), entry.codeTable);
    ReleaseChapterData(session, book);
    add_text();
    ReleaseLineArray(session, book);
  }
  if (book.dictionaryOffset != 0 && counts.UpperHalf() < kEnoughUpperBytes) {
    SampleDictionary(session, book, counts);
  }
  return counts;
}

}  // namespace book
