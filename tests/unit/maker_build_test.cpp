// Book layout as the reader expects it: where each record lands, the self-check trailer, and
// the books the maker refuses to build.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "maker/book_source.h"
#include "maker/text_encoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, with no bounds check: the caller keeps at + 3 inside the book. The top byte is
// widened to unsigned before its shift, because 128 or more moved up 24 bits would not fit an int.
std::uint32_t U32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// The reader's rule, written out: bytes 0-511 and N-517 to N-6 against the last four.
bool PassesSelfCheck(const Bytes& file) {
  const std::size_t n = file.size();
  // Below 517 bytes, n - 517 would wrap round to a huge index. At exactly 517 both loops cover
  // bytes 0 to 511 and count each twice. Byte N-5 is in neither range nor in the stored sum.
  if (n < 517) return false;
  std::uint32_t total = 0;
  for (std::size_t i = 0; i < 512; ++i) total += file[i];
  for (std::size_t i = n - 517; i <= n - 6; ++i) total += file[i];
  return total == U32(file, n - 4);
}

// The sound book that several tests start from. It holds the uneven cases: an empty title line, a
// chapter with printing off, an empty text line and a line of 81 characters, the longest accepted.
maker::BookSource ThreeChapters() {
  maker::BookSource source;
  source.titleLines = {"A Title", "", "third"};
  source.startCommand = "START.EXE";
  source.AddChapter("One", {"first chapter", "two lines"});
  source.AddChapter("Two", {"second"}).printEnabled = false;
  source.AddChapter("Three", {"", "third", std::string(81, 'z')});
  return source;
}

// Follows the offsets the book stores. After the viewer come the chapter count at +0, the offsets
// of dictionary, font and table at +1, +5 and +9, and the header at +13. Texts, table, dictionary,
// font and a five-byte trailer then follow without gaps.
TEST(BuildBook, LaysOutABookOfSeveralChapters) {
  maker::BookSource source = ThreeChapters();
  source.dictionary = {1, 2, 3, 4, 5};
  source.font.assign(maker::kFontBytes, 0x55);
  const Bytes viewer = maker::MinimalDosStub();
  const Bytes book = maker::BuildBook(source, viewer);
  const std::size_t base = viewer.size();

  ASSERT_TRUE(std::equal(viewer.begin(), viewer.end(), book.begin()));
  EXPECT_EQ(book[base], 3);
  const std::uint32_t table = U32(book, base + 9);
  // Texts follow the header in chapter order, the table follows the last text.
  std::uint32_t expected_text = base + 393;
  for (int n = 0; n < 3; ++n) {
    // Entries are 81 bytes long. Inside one, the title's length byte is at 0, the code table at
    // 51, the text's offset at 66 and its 16-bit length at 70.
    const std::size_t entry = table + n * 81;
    EXPECT_EQ(book[entry], source.chapters[n].title.size());
    EXPECT_EQ(U32(book, entry + 66), expected_text) << "chapter " << n + 1;
    const maker::EncodedText text = maker::EncodeText(source.chapters[n].lines);
    EXPECT_EQ(U16(book, entry + 70), text.bytes.size());
    EXPECT_TRUE(std::equal(text.codeTable.begin(), text.codeTable.end(), &book[entry + 51]));
    EXPECT_TRUE(std::equal(text.bytes.begin(), text.bytes.end(), &book[expected_text]));
    expected_text += static_cast<std::uint32_t>(text.bytes.size());
  }
  EXPECT_EQ(table, expected_text);
  EXPECT_EQ(book[table + 81 + 72], 0) << "chapter 2 prints nothing";
  EXPECT_EQ(book[table + 72], 1);

  const std::uint32_t dictionary = U32(book, base + 1);
  const std::uint32_t font = U32(book, base + 5);
  EXPECT_EQ(dictionary, table + 3 * 81);
  EXPECT_EQ(book[dictionary + 4], 5);
  EXPECT_EQ(font, dictionary + 5);
  EXPECT_EQ(book[font + 4095], 0x55);
  EXPECT_EQ(book.size(), font + 4096 + 5);

  // Header fields at their stored places.
  const std::size_t header = base + 13;
  // A text field is a length byte and 70 characters, so the title lines sit at 0, 71 and 142 and
  // the commands at 238 and 309. The characters start one past the length byte.
  EXPECT_EQ(std::string(&book[header + 1], &book[header + 8]), "A Title");
  EXPECT_EQ(book[header + 71], 0);
  EXPECT_EQ(book[header + 142], 5);
  EXPECT_EQ(book[header + 214], source.titleBoxStyle);
  EXPECT_EQ(book[header + 237], source.menuLetterFg);
  EXPECT_EQ(std::string(&book[header + 239], &book[header + 248]), "START.EXE");
  EXPECT_EQ(book[header + 309], 0);
  EXPECT_TRUE(PassesSelfCheck(book));
}

TEST(BuildBook, LaysOutABookOfOneChapter) {
  maker::BookSource source;
  source.AddChapter("Only", {"just this"}).statusBg = 3;
  const Bytes book = maker::BuildBook(source, maker::MinimalDosStub());
  const std::size_t base = maker::kDosStubSize;
  EXPECT_EQ(book[base], 1);
  EXPECT_EQ(U32(book, base + 1), 0u) << "no dictionary";
  EXPECT_EQ(U32(book, base + 5), 0u) << "no font";
  // One chapter means no table and no header: its 81-byte entry stands where a larger book keeps
  // the table offset, and the text begins at 9 + 81 = 90. The byte read here is the length of
  // "Only".
  EXPECT_EQ(book[base + 9], 4) << "the entry follows the short lead-in";
  EXPECT_EQ(book[base + 9 + 80], 3);
  EXPECT_EQ(U32(book, base + 9 + 66), base + 90);
  const std::size_t length = U16(book, base + 9 + 70);
  EXPECT_EQ(book.size(), base + 90 + length + 5);
  EXPECT_TRUE(PassesSelfCheck(book));
}

TEST(BuildBook, PadsABookTooShortForTheSelfCheck) {
  // An MZ image of 64 bytes: one page of which 64 bytes are used.
  Bytes tiny(64, 0);
  tiny[0] = 'M';
  tiny[1] = 'Z';
  tiny[2] = 64;
  tiny[4] = 1;
  tiny[8] = 4;
  maker::BookSource source;
  source.AddChapter("Small", {"x"});
  const Bytes book = maker::BuildBook(source, tiny);
  // 64 + 90 + a tiny text + 5 stays far below 517, the least size the self-check can be worked out
  // on, so padding makes up the rest.
  EXPECT_EQ(book.size(), 517u);
  EXPECT_TRUE(PassesSelfCheck(book));
  EXPECT_EQ(U32(book, 64 + 9 + 66), 64u + 90) << "the text stays where its offset says";
}

TEST(BuildBook, SumCoversTheViewerAndTheDataEnd) {
  const Bytes book = maker::BuildBook(ThreeChapters(), maker::MinimalDosStub());
  // Flipping bit 0x40 moves a byte's value by exactly 64, so the sum cannot come out the same. The
  // last place, size - 6, is the final byte the sum covers.
  for (std::size_t at : {std::size_t{0}, std::size_t{300}, book.size() - 6}) {
    Bytes damaged = book;
    damaged[at] ^= 0x40;
    EXPECT_FALSE(PassesSelfCheck(damaged)) << "byte " << at;
  }
}

// One way to spoil a sound book, and the words its error must hold. The name becomes part of the
// test's name, where GoogleTest takes only letters, digits and underscores.
struct Refusal {
  const char* name;
  std::function<void(maker::BookSource&)> change;
  const char* message_part;
};

class BuildBookRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(BuildBookRefuses, WithAMessageNamingTheFault) {
  maker::BookSource source = ThreeChapters();
  // Set before the change runs, since NoChapters empties the list and chapters[1] would then not
  // exist.
  source.chapters[1].file = "two.txt";
  GetParam().change(source);
  try {
    maker::BuildBook(source, maker::MinimalDosStub());
    FAIL() << "built a book that should be refused";
  } catch (const maker::MakerError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message_part), std::string::npos) << e.what();
  }
}

std::string RareLine() {
  std::string line;
  // 7 and 100 share no factor, so the 81 characters all differ. They stay within 128 to 227 and so
  // miss 234, the line end, which would be refused for another reason than size.
  for (int i = 0; i < 81; ++i) line.push_back(static_cast<char>(128 + (i * 7) % 100));
  return line;
}

// Text lengths go one past what TakesEveryTextAtItsLimit builds. Positions are line and column of
// the first character too many: after "# " a command's 71st character is at column 2 + 71 = 73.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildBookRefuses,
    testing::Values(
        Refusal{"NoChapters", [](maker::BookSource& s) { s.chapters.clear(); }, "no chapters"},
        Refusal{"TooManyChapters",
                [](maker::BookSource& s) { s.chapters.resize(251, s.chapters[0]); },
                "251 chapters"},
        Refusal{"LongTitle",
                [](maker::BookSource& s) { s.chapters[2].title = std::string(51, 't'); },
                "chapter 3 (\"ttt"},
        Refusal{"LongTitleLine",
                [](maker::BookSource& s) { s.titleLines[1] = std::string(71, 'x'); },
                "title line 2 is 71 characters"},
        Refusal{"LongExitCommand",
                [](maker::BookSource& s) { s.exitCommand = std::string(71, 'x'); },
                "exit command is 71"},
        Refusal{"LongLine",
                [](maker::BookSource& s) {
                  s.chapters[1].lines = {"ok", std::string(82, 'y')};
                },
                "two.txt:2:82: the line is 82 characters"},
        Refusal{"LineEndInText",
                [](maker::BookSource& s) {
                  // The literal is split because a hex escape takes every hex digit that follows,
                  // so the b would become part of the number. 0xEA is 234.
                  s.chapters[1].lines = {
                      "a\xEA"
                      "b"};
                },
                "two.txt:1:2: character 234"},
        Refusal{"TooManyLines", [](maker::BookSource& s) { s.chapters[1].lines.assign(791, "l"); },
                "two.txt:791:1: the chapter has 791 lines; at most 790"},
        Refusal{"LongChapterCommand",
                [](maker::BookSource& s) { s.chapters[1].lines = {"# " + std::string(71, 'c')}; },
                "two.txt:1:73: the command of this command chapter is 71 characters long"},
        Refusal{"TooManyBytes",
                [](maker::BookSource& s) { s.chapters[1].lines.assign(790, RareLine()); },
                "two.txt: the text takes"},
        Refusal{"ShortFont", [](maker::BookSource& s) { s.font.assign(100, 0); },
                "font is 100 bytes"}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST(BuildBook, TakesEveryTextAtItsLimit) {
  maker::BookSource source;
  source.titleLines = {std::string(70, 'a'), std::string(70, 'b'), std::string(70, 'c')};
  source.startCommand = std::string(70, 's');
  source.exitCommand = std::string(70, 'e');
  source.AddChapter(std::string(50, 't'), std::vector<std::string>(790, std::string(81, 'l')));
  source.AddChapter("second", {"# " + std::string(70, 'c')});  // a command chapter's command
  const Bytes book = maker::BuildBook(source, maker::MinimalDosStub());
  const std::size_t header = maker::kDosStubSize + 13;
  for (std::size_t at :
       {std::size_t{0}, std::size_t{71}, std::size_t{142}, std::size_t{238}, std::size_t{309}}) {
    EXPECT_EQ(book[header + at], 70) << "header offset " << at;
  }
  EXPECT_EQ(book[header + 309 + 70], 'e') << "the exit command fills its field";
  const std::uint32_t table = U32(book, maker::kDosStubSize + 9);
  EXPECT_EQ(book[table], 50);
  EXPECT_EQ(book[table + 50], 't');
  // The second text is the last one, so its offset plus its length has to land exactly on the
  // table.
  EXPECT_EQ(U32(book, table + 81 + 66) + U16(book, table + 81 + 70), table)
      << "the table follows the second text";
}

TEST(BuildBook, RefusesAViewerThatAlreadyCarriesData) {
  Bytes viewer = maker::MinimalDosStub();
  viewer.push_back(0);
  maker::BookSource source;
  source.AddChapter("x", {"y"});
  // A single byte behind the stub's own image is enough for a refusal; 600 zero bytes lack even
  // the MZ signature.
  EXPECT_THROW(maker::BuildBook(source, viewer), maker::MakerError);
  EXPECT_THROW(maker::BuildBook(source, Bytes(600, 0)), maker::MakerError);
}

}  // namespace
