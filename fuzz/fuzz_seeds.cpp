// fuzz_seeds CORPUS_ROOT: writes a few sound inputs for each fuzz target into CORPUS_ROOT/<target>,
// so the fuzzers start from real books, dictionaries and key sequences.
#include <SDL.h>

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
#include "maker/font_file.h"
#include "maker/text_encoder.h"
#include "platform/cp437.h"
#include "support/book_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Keys = std::vector<std::pair<std::uint8_t, std::uint8_t>>;

const fs::path kSamples = fs::path(EBOOK_SAMPLES_DIR) / "guide";

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps the line
// ends as they are on disk.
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
  // What is cut off here is what SealedBookFile puts around its data again, so a seed holds only
  // the part between stub and trailer.
  return {file.begin() + maker::kDosStubSize, file.end() - maker::kTrailerBytes};
}

void Write(const fs::path& root, const std::string& target, int number, const Bytes& bytes) {
  // The folder has to exist first, as ofstream does not create one. A seed of the same number from
  // an earlier run is overwritten.
  fs::create_directories(root / target);
  std::ofstream(root / target / ("seed-" + std::to_string(number)), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Lowest byte first: Le(4096, 2) gives 00 10. count may be at most 4, because a shift by 32 or
// more is undefined for a 32-bit value.
Bytes Le(std::uint32_t value, int count) {
  Bytes out;
  for (int i = 0; i < count; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return out;
}

// The window's input events in the window input target's form.
Bytes KeyPressEvent(SDL_Keycode key, std::uint16_t modifiers) {
  // Seven bytes: the event type 0, four of key code, two of modifiers.
  return Join({{0}, Le(static_cast<std::uint32_t>(key), 4), Le(modifiers, 2)});
}
Bytes TextEvent(const std::string& text) {
  // The length has one byte, so the text must stay under 256 bytes; it counts UTF-8 bytes, not
  // characters.
  return Join({{1, static_cast<std::uint8_t>(text.size())}, FromText(text)});
}
Bytes PointerEvent(int width, int height, int cell_width, int x, int y, int further) {
  // Each number is stored as its distance from the least value allowed, which keeps it unsigned:
  // with a least of -65536, x = -5 is written as 65531 and x = 10 as 65546.
  const auto from = [](int value, int least) {
    return Le(static_cast<std::uint32_t>(value - least), 4);
  };
  return Join({{2},
               from(width, 0),
               from(height, 0),
               {static_cast<std::uint8_t>(cell_width == 9 ? 0 : 1)},
               from(x, -65536),
               from(y, -65536),
               from(further, 0)});
}

// 256 glyphs of 16 lines, each line a pattern of its character and line number.
Bytes FontPatterns() {
  Bytes patterns(maker::kFontBytes);
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    patterns[i] = static_cast<std::uint8_t>(i / 16 * 7 + i % 16);
  }
  return patterns;
}

// A PSF 2 font of the patterns, its Unicode table giving each glyph its code page 437 character
// (and a combined sequence for the first few), the glyphs in reverse order when `reversed`.
Bytes Psf2Font(const Bytes& patterns, bool reversed) {
  const auto le32 = [](std::uint32_t v) {
    return Bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                 static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  };
  // The magic and seven fields make up the 32 bytes that the third entry states as the header
  // size. The 1 after it announces the Unicode table, so the second loop below must write an entry
  // for each of the 256 glyphs.
  Bytes font = Join({{0x72, 0xb5, 0x4a, 0x86},
                     le32(0),
                     le32(32),
                     le32(1),
                     le32(256),
                     le32(16),
                     le32(16),
                     le32(8)});
  for (int glyph = 0; glyph < 256; ++glyph) {
    // With reversed set, glyph 0 gets the pattern of character 255. The table loop must use the
    // same mapping, or the entries would name the wrong glyphs.
    const int c = reversed ? 255 - glyph : glyph;
    font.insert(font.end(), patterns.begin() + c * 16, patterns.begin() + c * 16 + 16);
  }
  for (int glyph = 0; glyph < 256; ++glyph) {
    const int c = reversed ? 255 - glyph : glyph;
    std::string entry;
    platform::AppendUtf8(entry, platform::Cp437ToUnicode(static_cast<std::uint8_t>(c)));
    // 0xfe opens a sequence (here e with a combining acute) and the 0xff added below ends the
    // entry. The literal is split because a hex escape takes every hex digit that follows, so the
    // e would become part of \xfe.
    if (glyph < 4)
      entry +=
          "\xfe"
          "e\xcc\x81";
    font = Join({font, FromText(entry), {0xff}});
  }
  return font;
}

// A zero character marks an extended key: 81 is Page Down, 73 Page Up, 79 End, 71 Home. The
// letters and Enter (13) are plain keys.
const Keys kReadingKeys = {{0, 81},  {0, 81}, {0, 73},  {0, 79},  {0, 71}, {'M', 0}, {'F', 0},
                           {'e', 0}, {13, 0}, {'G', 0}, {'5', 0}, {13, 0}, {'H', 0}, {13, 0}};
const Keys kMenuKeys = {{0, 80}, {13, 0}, {0, 81}, {27, 0}, {0, 80}, {0, 80}, {13, 0}, {'H', 0}};
// In a chapter: Print Screen, Print All (Alt-P), and Print to Disk (Alt-D) under a good name and
// under one with a wild card.
const Keys kPrintKeys = {{13, 0},  {13, 0}, {'P', 0}, {0, 25},  {0, 32}, {'O', 0}, {'U', 0},
                         {'T', 0}, {13, 0}, {0, 32},  {'*', 0}, {13, 0}, {27, 0}};

// Alt-F in the menu (a match opened, N, back), then on a page (the last match opened).
const Keys kSearchKeys = {{0, 33}, {'e', 0}, {13, 0}, {0, 80}, {13, 0}, {'N', 0}, {27, 0}, {13, 0},
                          {0, 33}, {'t', 0}, {13, 0}, {0, 79}, {13, 0}, {'x', 0}, {27, 0}};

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
    // Three books times four scripts make 12 seeds. The script goes first because PushKeyScript
    // reads from the front and returns the rest.
    for (const Keys* keys : {&kReadingKeys, &kMenuKeys, &kPrintKeys, &kSearchKeys}) {
      Write(root, "reader_session", ++n, Join({fuzz::KeyScriptBytes(*keys), BookData(*source)}));
    }
  }

  const std::string small_words =
      "window yellow on blue\n@ Apple\nA round fruit.\n@ Pear\nA pear.\n"
      "@ Run\nplain text\n #RIVUDA,SHOW.PIC\n@ Blank\n \n \n";
  n = 0;
  // The leading byte picks the page modulo the four entries of kPages, so 0 to 3 reach each of
  // them, once per dictionary block.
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
      // Without a final newline find gives npos and min turns it into the text's size; at then
      // becomes size + 1 and the loop ends.
      const std::size_t end = std::min(text.find('\n', at), text.size());
      lines.push_back(text.substr(at, std::min<std::size_t>(end - at, 81)));
      at = end + 1;
    }
    const maker::EncodedText encoded = maker::EncodeText(lines);
    // The target takes the lowest bit of this byte: 0 expands into a chapter's slots, 1 into a
    // definition's. The code table and then the stream must follow in that order.
    for (std::uint8_t slots : {0, 1}) {
      Write(
          root, "expand_text", ++n,
          Join(
              {{slots}, Bytes(encoded.codeTable.begin(), encoded.codeTable.end()), encoded.bytes}));
    }
  }

  const Bytes stub = maker::MinimalDosStub();
  const Bytes book_file = maker::BuildBook(three, stub);
  // The buffer starts zeroed, so where /proc/self/exe cannot be read the seed is 4096 zero bytes.
  Bytes own(4096);
  std::ifstream("/proc/self/exe", std::ios::binary).read(reinterpret_cast<char*>(own.data()), 4096);
  const auto size_field = [](std::uint32_t size) {
    return Bytes{static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                 static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
  };
  // The stated size equals the bytes that follow, so the target's resize neither cuts nor pads
  // this book.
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
  // The first byte, 0 to 4, goes with a different kind of content each time: dictionary source,
  // chapter text, a title, the manifest, a built book.
  Write(root, "maker_text", ++n, Join({{0}, FromText(dictionary_text)}));
  Write(root, "maker_text", ++n, Join({{1}, FromText(ReadText(kSamples / "02-keys.txt"))}));
  Write(root, "maker_text", ++n, Join({{2}, FromText("A Guide to the Reader \xe2\x95\x90")}));
  Write(root, "maker_text", ++n, Join({{3}, manifest}));
  Write(root, "maker_text", ++n, Join({{4}, maker::BuildBook(with_words, stub)}));

  const Bytes patterns = FontPatterns();
  maker::BookSource one_chapter;
  // Markup characters and quotes put the exporters' escaping to work. The second line is not valid
  // UTF-8 as it stands, while the export target demands valid UTF-8 from each text file.
  one_chapter.AddChapter("Alone",
                         {"A `single` chapter <b>&amp;</b> \"quoted\" |word|", "\xc9\xcd\xbb"});
  one_chapter.dictionary = dictionary;
  maker::BookSource with_font = three;
  with_font.font = patterns;
  n = 0;
  for (const maker::BookSource* source : {&one, &three, &with_words, &one_chapter, &with_font}) {
    Write(root, "book_export", ++n, maker::BuildBook(*source, stub));
  }

  const Bytes psf1 = FromText(maker::PsfFromPatterns(patterns));
  n = 0;
  // The last font is cut after 4 + 4096 bytes, a 4-byte header and 256 glyphs of 16 lines, which
  // leaves out anything behind the glyphs.
  for (const Bytes& font : {patterns, psf1, Psf2Font(patterns, false), Psf2Font(patterns, true),
                            Bytes(psf1.begin(), psf1.begin() + 4 + 4096)}) {
    Write(root, "psf_font", ++n, font);
  }

  n = 0;
  const std::string all_bytes = [] {
    std::string text;
    for (int c = 0; c < 256; ++c) text += static_cast<char>(c);
    return text;
  }();
  using namespace std::string_literals;  // the settings end in NUL bytes
  // The s suffix keeps the NULs inside the strings; a plain literal would end at the first one.
  // Text put right after \0 must not begin with an octal digit, which would join the escape.
  for (const std::string& settings :
       {"\x01|lp -d PDF -t guide\0\x01utf-8\0Chapter 1\r\n\x0c"s,
        "\x01/dev/usb/lp0\0\x01 CP437 \0"s + all_bytes, "\x01 office \0\x00\0text"s,
        "\x00\0\x00\0\xcd\xcd\xb9 \x01\x02"s, "\x01|  \t\0\x01IBM437\0text"s}) {
    Write(root, "printer_settings", ++n, FromText(settings));
  }

  n = 0;
  Write(root, "window_input", ++n,
        Join({KeyPressEvent(SDLK_DOWN, 0), KeyPressEvent(SDLK_PAGEDOWN, KMOD_LCTRL),
              KeyPressEvent(SDLK_F1, KMOD_LSHIFT), KeyPressEvent(SDLK_KP_8, 0),
              KeyPressEvent(SDLK_KP_8, KMOD_NUM), KeyPressEvent('p', KMOD_LALT),
              KeyPressEvent('c', KMOD_LCTRL), KeyPressEvent(SDLK_TAB, KMOD_LSHIFT),
              KeyPressEvent(SDLK_RETURN, KMOD_RALT)}));
  // The last text stops after two bytes of a three-byte character, and the one before it mixes a
  // four-byte character with control bytes.
  Write(root, "window_input", ++n,
        Join({TextEvent("F"), TextEvent("\xc3\xa9\xe2\x82\xac\xe2\x96\x92 a"),
              TextEvent("\xf0\x9f\x98\x80\x7f\x01"), TextEvent("\xe2\x96")}));
  // The points include a negative x, a y below the window's 700 lines, and 719, 399, the last
  // pixel of a 720 by 400 window.
  Write(root, "window_input", ++n,
        Join({PointerEvent(1067, 800, 9, 10, 10, 5), PointerEvent(1400, 700, 9, -5, 900, 300),
              PointerEvent(1, 1, 8, 0, 0, 1), PointerEvent(720, 400, 8, 719, 399, 0)}));
  return 0;
}
