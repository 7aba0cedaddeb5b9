// ExpandText throughput on a chapter as large as the format allows (about 50,000 bytes), beside
// memcpy of the same expanded lines into the same slots (the least any expansion must do) and
// beside the nibble-by-nibble decoder the reader had before.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "book/chapter_text.h"
#include "maker/text_encoder.h"
#include "support/nibble_reference_decoder.h"

namespace {

// Prose-like lines of 81 characters: mostly frequent letters, some rare ones that need escapes;
// as many lines as fit in 50,000 compressed bytes (or the 790 a chapter holds).
maker::EncodedText FullChapter() {
  std::mt19937 random(7);
  const std::string common = "etaoin shrdlu";
  std::vector<std::string> lines(790);
  for (std::string& line : lines) {
    for (int i = 0; i < 81; ++i) {
      line += random() % 100 < 70 ? common[random() % common.size()]
                                  : static_cast<char>(128 + random() % 100);
    }
  }
  maker::EncodedText encoded = maker::EncodeText(lines);
  while (encoded.bytes.size() > 50000) {
    lines.resize(lines.size() * 50000 / encoded.bytes.size());
    encoded = maker::EncodeText(lines);
  }
  return encoded;
}

using Expand = void (*)(book::ChapterText&, std::span<const std::uint8_t>, const book::CodeTable&);

void ExpandFullChapter(benchmark::State& state, Expand expand) {
  const maker::EncodedText chapter = FullChapter();
  std::vector<std::byte> slots(book::ChapterText::kChapterBufferBytes);
  for (auto _ : state) {
    book::ChapterText text(slots.data(), book::ChapterText::kChapterSlots);
    expand(text, chapter.bytes, chapter.codeTable);
    benchmark::DoNotOptimize(text.lineCount);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chapter.bytes.size()));
  state.counters["stream_bytes"] = static_cast<double>(chapter.bytes.size());
}

void BM_ExpandText(benchmark::State& state) { ExpandFullChapter(state, book::ExpandText); }
BENCHMARK(BM_ExpandText);

void BM_ExpandTextNibbleByNibble(benchmark::State& state) {
  ExpandFullChapter(state, test_support::ExpandTextNibbleByNibble);
}
BENCHMARK(BM_ExpandTextNibbleByNibble);

void BM_MemcpySameLines(benchmark::State& state) {
  const maker::EncodedText chapter = FullChapter();
  std::vector<std::byte> slots(book::ChapterText::kChapterBufferBytes);
  book::ChapterText expanded(slots.data(), book::ChapterText::kChapterSlots);
  book::ExpandText(expanded, chapter.bytes, chapter.codeTable);
  const std::vector<std::byte> lines = slots;
  for (auto _ : state) {
    for (int line = 0; line < expanded.lineCount; ++line) {
      const std::size_t at = static_cast<std::size_t>(line) * book::ChapterText::kSlotBytes;
      const auto length = static_cast<std::size_t>(lines[at]) + 1;
      std::memcpy(slots.data() + at, lines.data() + at, length);
    }
    benchmark::DoNotOptimize(slots.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chapter.bytes.size()));
}
BENCHMARK(BM_MemcpySameLines);

}  // namespace
