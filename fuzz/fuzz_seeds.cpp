// fuzz_seeds CORPUS_ROOT: writes a few sound inputs for each fuzz target into CORPUS_ROOT/<target>,
// so the fuzzers start from real books, dictionaries and key sequences.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_script.h"
#include "maker/book_source.h"
#include "maker/dictionary_source.h"
#include "maker/dos_stub.h"
#include "maker/text_encoder.h"
#include "support/book_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Keys = std::vector<std::pair<std::uint8_t, std::uint8_t>>;

const fs::path kSamples = fs::path(EBOOK_SAMPLES_DIR) / "guide";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes FromText(const std::string& text) { return {text.begin(), text.end()}; }

// The book data of a built book: without the stub in front and the trailer behind.
Bytes BookData(const maker::BookSource& source) {
  const Bytes file = maker::BuildBook(source, maker::MinimalDosStub());
  return {file.begin() + maker::kDosStubSize, file.end() - maker::kTrailerBytes};
}

void Write(const fs::path& root, const std::string& target, int number, const Bytes& bytes) {
  fs::create_directories(root / target);
  std::ofstream(root / target / ("seed-" + std::to_string(number)), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

const Keys kReadingKeys = {{0, 81},  {0, 81}, {0, 73},  {0, 79},  {0, 71}, {'M', 0}, {'F', 0},
                           {'e', 0}, {13, 0}, {'G', 0}, {'5', 0}, {13, 0}, {'H', 0}, {13, 0}};
const Keys kMenuKeys = {{0, 80}, {13, 0}, {0, 81}, {27, 0}, {0, 80}, {0, 80}, {13, 0}, {'H', 0}};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_seeds CORPUS_ROOT\n";
    return 2;
  }
  const fs::path root = argv[1];
  const std::string dictionary_text = ReadText(kSamples / "dictionary.txt");
  const Bytes dictionary = maker::CompileDictionary(dictionary_text, "dictionary.txt");

  maker::BookSource one = sim_test::NumberedBook(1);
  maker::BookSource three = sim_test::NumberedBook(3);
  maker::BookSource with_words;
  with_words.AddChapter("Words", {"A |hyperword| and a |dictionary|", "`emphasis` ~| bar"});
  with_words.AddChapter("More", {"the |bookmark| and the |status line|"});
  with_words.dictionary = dictionary;
  int n = 0;
  for (const maker::BookSource* source : {&one, &three, &with_words}) {
    for (const Keys* keys : {&kReadingKeys, &kMenuKeys}) {
      Write(root, "reader_session", ++n, Join({fuzz::KeyScriptBytes(*keys), BookData(*source)}));
    }
  }

  const std::string small_words =
      "window yellow on blue\n@ Apple\nA round fruit.\n@ Pear\nA pear.\n"
      "@ Run\nplain text\n #RIVUDA,SHOW.PIC\n@ Blank\n \n \n";
  n = 0;
  for (std::uint8_t page = 0; page < 4; ++page) {
    for (const Bytes& block : {dictionary, maker::CompileDictionary(small_words, "words.txt")}) {
      Write(root, "dictionary_session", ++n,
            Join({{page}, fuzz::KeyScriptBytes({{0, 80}, {13, 0}, {'x', 0}}), block}));
    }
  }

  n = 0;
  for (const std::string name : {"01-about.txt", "04-hypertext.txt"}) {
    std::vector<std::string> lines;
    std::string text = ReadText(kSamples / name);
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      lines.push_back(text.substr(at, std::min<std::size_t>(end - at, 81)));
      at = end + 1;
    }
    const maker::EncodedText encoded = maker::EncodeText(lines);
    for (std::uint8_t slots : {0, 1}) {
      Write(
          root, "expand_text", ++n,
          Join(
              {{slots}, Bytes(encoded.codeTable.begin(), encoded.codeTable.end()), encoded.bytes}));
    }
  }

  const Bytes stub = maker::MinimalDosStub();
  const Bytes book_file = maker::BuildBook(three, stub);
  Bytes own(4096);
  std::ifstream("/proc/self/exe", std::ios::binary).read(reinterpret_cast<char*>(own.data()), 4096);
  const auto size_field = [](std::uint32_t size) {
    return Bytes{static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                 static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
  };
  Write(root, "book_data_offset", 1,
        Join({size_field(static_cast<std::uint32_t>(book_file.size())), book_file}));
  Write(root, "book_data_offset", 2, Join({size_field(4096), own}));

  n = 0;
  for (const std::string& keys :
       {std::string("\x1b[A\x1b[1;5B\x1b[5~\x1bOP\x1b[[A\x1bx"),
        std::string("\x1b[<0;10;5M\x1b[<0;10;5m"), std::string("\x1b[M !!\x1b[M#!!"),
        std::string("\xc3\xa9\xe2\x96\x92\x1b")}) {
    Write(
        root, "key_decoder", ++n,
        Join({{0x00, static_cast<std::uint8_t>(keys.size())}, FromText(keys), {0x31, 0x02, 0x01}}));
  }

  n = 0;
  const Bytes manifest = FromText(ReadText(kSamples / "book.toml"));
  Write(root, "maker_text", ++n, Join({{0}, FromText(dictionary_text)}));
  Write(root, "maker_text", ++n, Join({{1}, FromText(ReadText(kSamples / "02-keys.txt"))}));
  Write(root, "maker_text", ++n, Join({{2}, FromText("A Guide to the Reader \xe2\x95\x90")}));
  Write(root, "maker_text", ++n, Join({{3}, manifest}));
  Write(root, "maker_text", ++n, Join({{4}, maker::BuildBook(with_words, stub)}));
  return 0;
}
