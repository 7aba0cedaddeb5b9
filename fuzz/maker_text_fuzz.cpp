// The book maker's readers on any text: the dictionary compiler, the UTF-8 readers, the manifest
// (built into a book and read back) and the book file reader. The first byte picks the reader.
// Bad input may only ever be refused with a MakerError; what is accepted must read back as it
// was written.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_script.h"
#include "maker/book_file.h"
#include "maker/book_info.h"
#include "maker/code_page_text.h"
#include "maker/dictionary_source.h"
#include "maker/dos_stub.h"
#include "maker/manifest.h"
#include "maker/unpack.h"

namespace {

enum class Reader : std::uint8_t { Dictionary, Lines, OneText, Manifest, BookFile, kCount };

// Manifests are read as if they were the sample guide's, so they can name its files.
const std::filesystem::path kManifestPath =
    std::filesystem::path(EBOOK_SAMPLES_DIR) / "guide" / "book.toml";

void ReadBack(std::span<const std::uint8_t> file) {
  const maker::BookView view = maker::ReadBookFile(file);
  maker::DescribeBook(view, "BOOK.EXE");
  maker::ManifestText(view);
  if (view.dictionary.offset != 0) maker::DecompileDictionary(view.dictionary.bytes);
}

void Run(Reader reader, std::string_view text) {
  switch (reader) {
    case Reader::Dictionary: {
      const std::vector<std::uint8_t> block =
          maker::CompileDictionary(std::string(text), "words.txt");
      const std::string source = maker::DecompileDictionary(block);
      FUZZ_CHECK(maker::CompileDictionary(source, "unpacked.txt") == block);
      break;
    }
    case Reader::Lines: {
      const std::vector<std::string> lines = maker::Utf8ToCodePageLines(text, "chapter.txt");
      for (const std::string& line : lines) FUZZ_CHECK(line.find('\xea') == std::string::npos);
      FUZZ_CHECK(maker::Utf8ToCodePageLines(maker::CodePageLinesToUtf8(lines), "again.txt") == lines);
      break;
    }
    case Reader::OneText: {
      const std::string line = maker::Utf8ToCodePage(text, "book.toml:1:1");
      FUZZ_CHECK(maker::Utf8ToCodePageLines(maker::CodePageLinesToUtf8({line}), "again.txt") ==
                 std::vector<std::string>{line});
      break;
    }
    case Reader::Manifest: {
      const maker::BookSource source = maker::ParseManifest(text, kManifestPath);
      const std::vector<std::uint8_t> file = maker::BuildBook(source, maker::MinimalDosStub());
      const maker::BookView view = maker::ReadBookFile(file);
      FUZZ_CHECK(view.faults.empty());
      FUZZ_CHECK(view.ChecksumGood());
      FUZZ_CHECK(view.chapters.size() == source.chapters.size());
      for (std::size_t i = 0; i < source.chapters.size(); ++i) {
        FUZZ_CHECK(view.chapters[i].lines == source.chapters[i].lines);
      }
      ReadBack(file);
      break;
    }
    default: {
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
      ReadBack({bytes, text.size()});
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const auto reader = static_cast<Reader>(data[0] % static_cast<std::uint8_t>(Reader::kCount));
  try {
    Run(reader, {reinterpret_cast<const char*>(data + 1), size - 1});
  } catch (const maker::MakerError&) {
  }
  return 0;
}
