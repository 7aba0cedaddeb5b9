// Round trips through unpack of a book another maker laid out for DOS (other block order, other
// code tables): the same texts, settings, dictionary and font come back, and they build into
// exactly the book our maker makes of them. (Our own books: maker_unpack_test.cpp.)
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "maker/book_file.h"
#include "maker/book_source.h"
#include "maker/dictionary_source.h"
#include "maker/manifest.h"
#include "maker/mkbook_command.h"
#include "maker/unpack.h"
#include "support/dos_layout_book.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

maker::BookSource RichBook() {
  maker::BookSource source;
  source.titleLines = {"A \"Rich\" Book", "", "\x01 caf\x82 \xB1"};
  source.titleAlign = 1;
  source.titleBoxStyle = 2;
  source.menuLeft = 9;
  source.startCommand = "SHOW.EXE INTRO";
  source.exitCommand = "BYE.COM";
  source.AddChapter("Text", {"The `quick` |fox| jumps", "", "\xDA\xC4\xBF ~| z",
                             std::string(81, 'x'), "Zz qq TT .. ##", std::string("\x00\x7F", 2)});
  maker::ChapterSource& closed = source.AddChapter("No printing", {"only |here|"});
  closed.printEnabled = false;
  closed.bookmarkEnabled = false;
  closed.textBg = 0;
  closed.hyperFg = 14;
  source.AddChapter("Picture", {"# SHOW.EXE PIC"});
  source.AddChapter("Empty", {});
  source.dictionary = maker::CompileDictionary(
      "window yellow on red\n@ fox\nA quick animal.\n\nfar away\n@ here\nWhere you are.\n"
      "@ Show\n # VIEW.EXE a,b\n",
      "dictionary.txt");
  source.font.assign(maker::kFontBytes, 0);
  for (std::size_t i = 0; i < source.font.size(); ++i) source.font[i] = (i * 7) % 256;
  return source;
}

maker::BookSource OneChapterBook() {
  maker::BookSource source;
  source.AddChapter("Alone", {"just |this|", "and \xB2\xB2"}).statusFg = 14;
  source.dictionary = maker::CompileDictionary("@ this\nThe chapter.\n", "dictionary.txt");
  return source;
}

Bytes RebuildFromUnpack(const Bytes& book) {
  test_support::TempDir dir;
  maker::UnpackBook(maker::ReadBookFile(book), dir.path() / "src");
  return maker::BuildBook(maker::ReadBookDirectory(dir.path() / "src"), maker::MinimalDosStub());
}

// Everything unpack writes: the manifest (every setting), the texts, the dictionary, the font.
struct Sources {
  std::string manifest;
  std::vector<std::vector<std::string>> texts;
  std::string dictionary;
  Bytes font;
  bool operator==(const Sources&) const = default;
};

Sources SourcesOf(const maker::BookView& view) {
  Sources s;
  s.manifest = maker::ManifestText(view);
  for (const maker::ChapterView& chapter : view.chapters) s.texts.push_back(chapter.lines);
  if (view.dictionary.offset != 0) s.dictionary = maker::DecompileDictionary(view.dictionary.bytes);
  s.font = view.font.bytes;
  return s;
}

TEST(RoundTrip, ADosLayoutBookComesBackAsTheSameSources) {
  for (const maker::BookSource& source : {RichBook(), OneChapterBook()}) {
    SCOPED_TRACE(source.chapters.size() == 1 ? "one chapter" : "several chapters");
    const Bytes ours = maker::BuildBook(source, maker::MinimalDosStub());
    const Bytes theirs = test_support::DosLayoutBook(source);
    const maker::BookView view = maker::ReadBookFile(theirs);
    EXPECT_TRUE(view.faults.empty()) << view.faults[0].text;
    EXPECT_TRUE(view.oddities.empty()) << view.oddities[0].text;
    EXPECT_TRUE(view.ChecksumGood());
    // Really another layout: other code tables, other places.
    const maker::BookView our_view = maker::ReadBookFile(ours);
    EXPECT_NE(view.chapters[0].entry.codeTable, our_view.chapters[0].entry.codeTable);
    EXPECT_NE(view.dictionary.offset, our_view.dictionary.offset);
    EXPECT_NE(theirs, ours);

    EXPECT_EQ(SourcesOf(view), SourcesOf(our_view));
    // The maker is deterministic: the same sources give exactly the book it makes itself.
    EXPECT_EQ(RebuildFromUnpack(theirs), ours);
  }
}

TEST(RoundTrip, InfoFindsTheDosLayoutSoundAndItsDamageNot) {
  test_support::TempDir dir;
  Bytes book = test_support::DosLayoutBook(RichBook());
  const auto info = [&](const Bytes& bytes) {
    const auto path = dir.Write("book.exe", std::string(bytes.begin(), bytes.end()));
    std::ostringstream out, err;
    const int code = maker::RunMkbook({"info", path.string()}, path, out, err);
    return std::make_pair(code, out.str());
  };
  const auto [sound, report] = info(book);
  EXPECT_EQ(sound, maker::kExitOk) << report;
  book[book.size() - 40] ^= 0x10;  // a byte of the last chapter's text, under the checksum
  const auto [damaged, damage_report] = info(book);
  EXPECT_EQ(damaged, maker::kExitFault) << damage_report;
}

}  // namespace
