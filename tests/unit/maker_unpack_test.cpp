// Books read back: unpacking and building again gives the same book; damaged books are reported
// fault by fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "maker/book_file.h"
#include "maker/book_info.h"
#include "maker/book_source.h"
#include "maker/dictionary_source.h"
#include "maker/manifest.h"
#include "maker/unpack.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A book in memory that counts what is read of it.
class MemoryBook : public maker::BookBytes {
 public:
  // Keeps a reference, so the byte vector must outlive this object and must not be resized while
  // it is read.
  explicit MemoryBook(const Bytes& bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  // Stands in for a file that can be read at any place. A range that ends past the last byte fails
  // the test, so the reader has to check the offsets of a damaged book before it asks for the
  // bytes. The counters run on over the life of the object, so a test that measures one read makes
  // a fresh MemoryBook for it.
  Bytes Read(std::uint64_t offset, std::size_t count) override {
    EXPECT_LE(offset + count, bytes_.size());
    bytesRead += count;
    largestRead = std::max(largestRead, count);
    return Bytes(bytes_.begin() + offset, bytes_.begin() + offset + count);
  }
  std::size_t bytesRead = 0;
  std::size_t largestRead = 0;

 private:
  const Bytes& bytes_;
};

// Writes the value low byte first, as the book stores its offsets: 0x00FFFFFF becomes FF FF FF 00.
// The four bytes must already exist, because nothing here grows the vector.
void Put32(Bytes& b, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Reads what Put32 writes. The top byte is widened to an unsigned 32-bit value before the shift,
// as a byte of 0x80 or more moved up 24 places would reach the sign bit of an int.
std::uint32_t Get32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Builds a book of awkward values, so that a setting or character lost on the way through the text
// sources shows up as a differing byte. Each call gives an equal source, so tests call it again
// for the expected values instead of keeping a copy.
maker::BookSource OddBook() {
  maker::BookSource source;
  // Quotes, a backslash, control bytes and an empty last line are the things a quoted text
  // manifest could lose or change.
  source.titleLines = {"\"Quoted\" \\ title", "\x01\x02 smiles \x82", ""};
  source.titleAlign = 2;
  source.titleBoxStyle = 3;  // no shadow
  source.titleBoxPosition = 1;
  source.backdropChar = 0;
  source.menuLeft = 12;
  source.menuBoxStyle = 205;  // a frame drawn with one character
  source.helpFg = 12;
  source.exitCommand = "BYE.COM";
  source.AddChapter("Plain", {"one", "", "`emph` |hyper|", ""});
  // The title holds a line feed, a carriage return and a tab. The changes through this reference
  // are finished before the next AddChapter, so it need not stay valid while another chapter is
  // added.
  maker::ChapterSource& odd = source.AddChapter("Control \x0A\x0D\x09", {});
  // The length 6 is needed because the literal begins with a zero byte, where a plain C string
  // would end at once. The lone "#" is not the first line, so it does not make this a command
  // chapter.
  odd.lines = {std::string("\x00\x0A\x0D\x09\x7F\xFF", 6), std::string(81, '\xB1'), "#"};
  odd.printEnabled = false;
  odd.hyperBg = 5;
  source.AddChapter("Empty", {});
  source.dictionary =
      maker::CompileDictionary("@ hyper\nA word to look up.\n@ emph\n #SHOW.EXE\n", "d.txt");
  source.font.assign(maker::kFontBytes, 0);
  // The pattern is out of step with the 16 bytes of a glyph, so shifted font data would not
  // compare equal: byte 16 is 16, but byte 256, where glyph 16 starts, is 256 - 251 = 5.
  for (std::size_t i = 0; i < source.font.size(); ++i) source.font[i] = i % 251;
  return source;
}

// Takes a book through files on disk and back. The temporary directory lives until the new book is
// built, since the sources are read from it again.
Bytes RebuildFromUnpack(const Bytes& book) {
  test_support::TempDir dir;
  maker::UnpackBook(maker::ReadBookFile(book), dir.path() / "src");
  // The viewer goes to BuildBook apart from the sources, so the front of the old book is handed
  // over unchanged. This lets callers compare whole files, not just the data behind the viewer.
  return maker::BuildBook(maker::ReadBookDirectory(dir.path() / "src"),
                          std::span(book).first(maker::kDosStubSize));
}

TEST(Unpack, RebuildsTheSameBook) {
  const Bytes book = maker::BuildBook(OddBook(), maker::MinimalDosStub());
  EXPECT_EQ(RebuildFromUnpack(book), book);

  // A second book with one chapter and neither dictionary nor font, because a single chapter is
  // laid out differently (its entry needs no table offset) and the optional parts are left out.
  maker::BookSource single;
  single.AddChapter("Alone", {"only", "chapter"}).statusFg = 14;
  const Bytes one = maker::BuildBook(single, maker::MinimalDosStub());
  EXPECT_EQ(RebuildFromUnpack(one), one);
}

TEST(Unpack, RefusesToOverwriteAnyFileBeforeWritingOne) {
  const Bytes book = maker::BuildBook(OddBook(), maker::MinimalDosStub());
  // One name of each kind that unpack writes. Each gets a fresh directory, so a refusal can come
  // from that one file alone.
  for (const char* existing : {"book.toml", "chapter02.txt", "dictionary.txt", "font.psf"}) {
    test_support::TempDir dir;
    dir.Write(existing, "the author's own\n");
    try {
      maker::UnpackBook(maker::ReadBookFile(book), dir.path());
      ADD_FAILURE() << "unpacked over " << existing;
    } catch (const maker::MakerError& e) {
      // The message has to give the full path, so the author can tell which file is in the way.
      EXPECT_NE(std::string(e.what()).find((dir.path() / existing).string() + " already exists"),
                std::string::npos)
          << e.what();
    }
    std::ifstream in(dir.path() / existing);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the author's own\n");
    // The existing file must be the sole entry. With chapter02.txt or font.psf in the way, a
    // writer that checked each name just before writing it could already have left other files
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "nothing written beside " << existing;
  }
}

TEST(ReadBookFile, ReadsAGoodBookWithoutFaults) {
  const Bytes book = maker::BuildBook(OddBook(), maker::MinimalDosStub());
  const maker::BookView view = maker::ReadBookFile(book);
  EXPECT_TRUE(view.faults.empty());
  EXPECT_TRUE(view.ChecksumGood());
  // The data begins right behind the viewer, which here is just the minimal stub.
  EXPECT_EQ(view.dataOffset, maker::kDosStubSize);
  ASSERT_EQ(view.chapters.size(), 3u);
  EXPECT_EQ(view.chapters[1].lines, OddBook().chapters[1].lines);
  EXPECT_EQ(view.font.bytes, OddBook().font);
  EXPECT_EQ(view.dictionary.bytes, OddBook().dictionary) << "the dictionary runs up to the font";
  const std::string info = maker::DescribeBook(view, "odd");
  EXPECT_NE(info.find("Faults: none"), std::string::npos) << info;
  EXPECT_NE(info.find("Plain"), std::string::npos) << info;
  EXPECT_NE(info.find("Dictionary: 2 words, "), std::string::npos) << info;
  EXPECT_NE(info.find("Font: its own, 256 glyphs of 8 x 16, 4096 bytes at"), std::string::npos)
      << info;
}

// One way to spoil a good book and what must be reported for it. The name becomes part of the
// test's name, so it has to be unique and made of letters, digits or underscores.
struct Damage {
  const char* name;
  // Edits the finished book in place and may also change its length. The checksum is not made good
  // afterwards, so a checksum complaint can stand beside the expected fault.
  std::function<void(Bytes&)> change;
  // Part of the expected message, looked for anywhere in the collected text, so further faults
  // caused by the same damage do no harm.
  const char* fault;
  const char* where;  // the part the fault names; "" for the checksum
  bool inRecords;     // found from the fixed records alone, without the texts
};

class ReadBookFileFaults : public testing::TestWithParam<Damage> {};

// Entries of the three-chapter book below: the table is at the offset stored at data + 9.
std::size_t Entry(const Bytes& b, int n) { return Get32(b, 521) + (n - 1) * 81; }
// The header follows the lead-in at 512: one byte for the chapter count, then three 4-byte offsets
// at 513 (dictionary), 517 (font) and 521 (chapter table), so 512 + 1 + 12 = 525. This holds for a
// book of several chapters.
constexpr std::size_t kHeader = 525;
// The one word's index entry: behind the dictionary's 27-byte header.
std::size_t WordEntry(const Bytes& b) { return Get32(b, 513) + 27; }

// Reads the damaged book twice, whole and by its records alone, and compares what the two reads
// report. The whole read must name the fault in its lists, in the printed description and, where a
// part is given, in the JSON.
TEST_P(ReadBookFileFaults, ListsTheFault) {
  maker::BookSource source;
  source.AddChapter("one", {"first"});
  source.AddChapter("two", {"second", "text"});
  source.AddChapter("three", {"third"});
  source.dictionary = maker::CompileDictionary("@ word\nA definition.\n", "d.txt");
  Bytes book = maker::BuildBook(source, maker::MinimalDosStub());
  GetParam().change(book);
  const maker::BookView view = maker::ReadBookFile(book);
  std::string all;
  for (const maker::BookFault& fault : view.faults) all += fault.text + "\n";
  for (const maker::BookFault& oddity : view.oddities) all += oddity.text + "\n";
  // The checksum complaint is not in either list of the view, so it is added by hand here and
  // again for the brief read.
  all += maker::ChecksumFault(view);
  EXPECT_NE(all.find(GetParam().fault), std::string::npos) << all;
  EXPECT_NE(maker::DescribeBook(view, "b").find(GetParam().fault), std::string::npos);
  if (*GetParam().where != '\0') {
    EXPECT_NE(maker::BookJson(view, "b").find(std::string("\"where\":\"") + GetParam().where),
              std::string::npos)
        << maker::BookJson(view, "b");
  }

  // The records alone find nothing the whole read does not, and what they can see they find.
  MemoryBook file(book);
  // Goes through MemoryBook, so a damaged offset that made the reader ask for bytes beyond the
  // file would fail here as well.
  const maker::BookView brief = maker::ReadBook(file, maker::ReadDepth::kRecords);
  std::string brief_all;
  for (const auto* faults : {&brief.faults, &brief.oddities}) {
    for (const maker::BookFault& fault : *faults) {
      EXPECT_NE(all.find(fault.text), std::string::npos) << fault.text;
      brief_all += fault.text + "\n";
    }
  }
  brief_all += maker::ChecksumFault(brief);
  // Compares both ways: a fault marked as needing the texts must also be absent from the brief
  // read, so a wrong inRecords fails in either direction.
  EXPECT_EQ(brief_all.find(GetParam().fault) != std::string::npos, GetParam().inRecords)
      << brief_all;
}

// Entry and WordEntry follow offsets stored in the book, so a case must find its place before it
// overwrites such an offset.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadBookFileFaults,
    testing::Values(
        Damage{"BadChecksum", [](Bytes& b) { b[b.size() - 6] ^= 1; }, "bad checksum", "", true},
        Damage{"NoChapters", [](Bytes& b) { b[512] = 0; }, "claims 0 chapters", "the lead-in", true},
        Damage{"TooManyChapters", [](Bytes& b) { b[512] = 251; }, "claims 251 chapters", "the lead-in", true},
        Damage{"TableOutside", [](Bytes& b) { Put32(b, 521, 0x00FFFFFF); },
               "chapter table at 16777215", "the chapter table", true},
        Damage{"TextOutside", [](Bytes& b) { Put32(b, Entry(b, 2) + 66, 100); },
               "chapter 2: its text offset 100 lies outside", "chapter 2", true},
        Damage{"TextTooLong",
               [](Bytes& b) {
                 // The text length is a 16-bit number at entry + 70, low byte first: 0xEA60 is
                 // 60,000. TextPastTheEnd changes the high byte alone, which turns a length of 3
                 // into 0x10 * 256 + 3 = 4099.
                 b[Entry(b, 3) + 70] = 0x60;
                 b[Entry(b, 3) + 71] = 0xEA;  // 60,000
               },
               "chapter 3: its text claims 60000 bytes", "chapter 3", true},
        Damage{"TextPastTheEnd", [](Bytes& b) { b[Entry(b, 1) + 71] = 0x10; },
               "chapter 1: its text (4099 bytes", "chapter 1", true},
        Damage{"FontOutside", [](Bytes& b) { Put32(b, 517, 600); }, "the font (4096 bytes at 600)", "the font", true},
        Damage{"DictionaryOutside", [](Bytes& b) { Put32(b, 513, 0xFFFFFFF0); },
               "dictionary offset 4294967280", "the lead-in", true},
        // The dictionary sits last: a cut file loses the end of its definitions.
        Damage{"Truncated", [](Bytes& b) { b.resize(b.size() - 6); },
               "the dictionary: entry 1 (\"word\"): the definition runs past", "the dictionary", false},
        Damage{"TrailerLost", [](Bytes& b) { b.resize(b.size() - 5); },
               "the file seems cut short: its records reach 5 bytes past the end of its data", "", true},
        Damage{"CutInTheMiddle", [](Bytes& b) { b.resize(700); },
               "the file seems cut short: its records reach", "", true},
        Damage{"TitleTooLong", [](Bytes& b) { b[Entry(b, 2)] = 60; },
               "chapter 2: its title claims 60 characters; the reader shows 50", "chapter 2", true},
        Damage{"CommandTooLong", [](Bytes& b) { b[kHeader + 309] = 71; },
               "the exit command claims 71 characters", "the header", true},
        Damage{"AlignOutside", [](Bytes& b) { b[kHeader + 213] = 3; },
               "the header's titleAlign is 3, outside 0 to 2", "the header", true},
        Damage{"MenuColourOutside", [](Bytes& b) { b[kHeader + 236] = 8; },
               "the header's menuSelectBg is 8, outside 0 to 7", "the header", true},
        Damage{"ChapterColourOutside", [](Bytes& b) { b[Entry(b, 3) + 75] = 9; },
               "chapter 3: its textBg is 9", "chapter 3", true},
        Damage{"DefinitionTooTall", [](Bytes& b) { b[WordEntry(b) + 37] = 20; },
               "dictionary word \"word\": lineCount is 20, outside 0 to 19", "the dictionary", true},
        Damage{"DefinitionTooLong",
               [](Bytes& b) {
                 // The last 5 bytes are the trailer, so the zeros go in before it. As the
                 // dictionary sits last, no part in front of them moves and the stored offsets
                 // stay right.
                 b.insert(b.end() - 5, 2001, 0);  // room behind it, so only the length is odd
                 b[WordEntry(b) + 35] = 0xD1;
                 b[WordEntry(b) + 36] = 0x07;  // 2001
               },
               "its definition claims 2001 bytes", "the dictionary", true}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

TEST(ReadBookFile, ReportsAndCutsAStreamOfMoreThan790Lines) {
  // Codes: 'a' 0, 'b' 1, line end 2; each line "ab" takes three half bytes.
  maker::BookSource source;
  // Exactly 790 lines, the most a chapter shows, so it takes just the altered byte to go over.
  source.AddChapter("long", std::vector<std::string>(790, "ab"));
  Bytes book = maker::BuildBook(source, maker::MinimalDosStub());
  // With one chapter there is no table to follow: its entry stands at data + 9 itself, with the
  // text offset at + 66 as in the other entries.
  const std::size_t text = Get32(book, 512 + 9 + 66);
  // Makes sure of the codes before they are patched: 'a' (0) in the high half and 'b' (1) in the
  // low. With other codes, 0x22 would not mean two line ends.
  ASSERT_EQ(book[text], 0x01);
  book[text] = 0x22;  // two line ends in place of "ab": one line more
  const maker::BookView view = maker::ReadBookFile(book);
  EXPECT_EQ(view.chapters.at(0).lines.size(), 790u) << "what the reader shows";
  ASSERT_EQ(view.oddities.size(), 1u);
  EXPECT_NE(view.oddities[0].text.find("more than 790 lines"), std::string::npos)
      << view.oddities[0].text;
}

// A viewer of a megabyte in front: neither read covers it, the records alone take a few kilobytes.
TEST(ReadBook, ReadsABookWhereItsRecordsLieNeverWhole) {
  // The page count in the DOS header has to agree with the real length set below: 0x0800 pages *
  // 512 = 1,048,576 bytes, which is 1 << 20.
  Bytes viewer = maker::MinimalDosStub();
  viewer[4] = 0x00;
  viewer[5] = 0x08;  // 2,048 pages of 512 bytes
  viewer.resize(std::size_t{1} << 20);
  const Bytes book = maker::BuildBook(OddBook(), viewer);
  // The size of all that lies behind the viewer, which is the yardstick for the whole read.
  const std::size_t data = book.size() - viewer.size();

  MemoryBook whole(book);
  const maker::BookView view = maker::ReadBook(whole, maker::ReadDepth::kWhole);
  EXPECT_TRUE(maker::BookSound(view)) << maker::DescribeBook(view, "big");
  EXPECT_EQ(view.chapters.at(1).lines, OddBook().chapters[1].lines);
  EXPECT_LE(whole.bytesRead, data + 2048) << "the data once, the self-check's blocks and headers";

  MemoryBook records(book);
  const maker::BookView brief = maker::ReadBook(records, maker::ReadDepth::kRecords);
  EXPECT_TRUE(maker::BookSound(brief)) << maker::DescribeBook(brief, "big");
  EXPECT_EQ(brief.dictionaryWords, 2u);
  EXPECT_EQ(brief.chapters.at(1).lines,
            std::vector<std::string>{OddBook().chapters[1].lines[0]})
      << "the first line only, which a command chapter needs";
  // The font alone is 4,096 bytes, so a brief read that fetched it along with the records would
  // break this limit.
  EXPECT_LE(records.bytesRead, 4096u);
}

// The first input has no DOS program in front at all. The second is a proper stub that ends where
// a book's data would begin.
TEST(ReadBookFile, RefusesAFileThatCarriesNoBook) {
  EXPECT_THROW(maker::ReadBookFile(Bytes(2000, 0)), maker::MakerError);
  EXPECT_THROW(maker::ReadBookFile(maker::MinimalDosStub()), maker::MakerError);
}

}  // namespace
